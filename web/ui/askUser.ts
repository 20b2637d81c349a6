import { useEffect, useRef } from "react";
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

interface UnsavedWork {
  hasWork: () => boolean;
  question: string;
}

const unsaved = new Set<UnsavedWork>();

/**
 * Declares, for as long as the calling screen exists, whether it holds entered work
 * and what to ask before it is thrown away. The shell asks (`confirmLeave`) before
 * anything that leaves the screen: its keys, the sidebar, the company choice.
 */
export function useUnsavedWork(hasWork: boolean, question: string): void {
  const latest = useRef({ hasWork, question });
  latest.current = { hasWork, question };
  useEffect(() => {
    const entry: UnsavedWork = {
      hasWork: () => latest.current.hasWork,
      get question() {
        return latest.current.question;
      },
    };
    unsaved.add(entry);
    return () => {
      unsaved.delete(entry);
    };
  }, []);
}

/** Whether a screen now shown holds entered work. */
export function hasUnsavedWork(): boolean {
  return [...unsaved].some((entry) => entry.hasWork());
}

/** Before leaving the screen: true when nothing would be lost, else the user's answer to the screen's question. */
export async function confirmLeave(): Promise<boolean> {
  const holder = [...unsaved].find((entry) => entry.hasWork());
  return confirmDiscard(Boolean(holder), holder?.question ?? "");
}
