/**
 * Asks the user a yes/no question through the page's confirm and waits for the answer.
 * Inside the desktop host confirm shows a native box and answers later (a promise), so
 * a bare `if (!confirm(…))` would read the promise as "yes" and go on without asking;
 * in a plain browser it answers at once. Anything but a plain true is a no.
 */
export async function askUser(question: string): Promise<boolean> {
  try {
    return (await Promise.resolve(window.confirm(question) as boolean | Promise<boolean>)) === true;
  } catch {
    return false;
  }
}
