// Questions to the user through the page's confirm, and the one every screen asks
// before throwing away work the user has entered.

/**
 * Asks the user through the page's confirm. Inside the desktop host confirm
 * answers later (a promise); in a plain browser it answers at once.
 */
export async function askUser(question: string): Promise<boolean> {
  try {
    return (await Promise.resolve(window.confirm(question) as boolean | Promise<boolean>)) === true;
  } catch {
    return false;
  }
}

let asking = false;

/**
 * Before unsaved work is dropped (leaving the screen, switching what it enters):
 * answers true at once when nothing is entered, else asks `question` and answers
 * the user's choice. While one such question is open, another is answered "no",
 * so a second key press cannot stack questions or slip past the first.
 */
export async function confirmDiscard(hasWork: boolean, question: string): Promise<boolean> {
  if (!hasWork) return true;
  if (asking) return false;
  asking = true;
  try {
    return await askUser(question);
  } finally {
    asking = false;
  }
}
