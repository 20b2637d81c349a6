// Where the focus goes when a screen opens.
//
// A keyboard-first screen is usable only if the first key typed after opening it does something:
// a form starts in its first field, a list or report on its table with the first row highlighted.
// The shell draws every screen inside a `ScreenFrame`; each screen says, with `useScreenFocus`,
// which element takes the first key and when it is ready (its first answer drawn). Keys typed
// before that (the screen's code or its first answer still on the way) are held and played back
// into that element, in order, so nothing the user typed ahead is lost or lands on the page body.
import { createContext, createElement, useContext, useEffect, useLayoutEffect, useMemo, useRef, type ReactNode, type RefObject } from "react";
import { SCREEN_LAYER, activeKeyLayer, holdKeysUntil, setKeyGate } from "./escapeLayers";

/**
 * The longest a screen may keep the keys waiting for its first answer; then they go to the page.
 * A busy network may take seconds, and keys typed ahead must still land on the screen; Escape
 * ends the wait at once.
 */
export const OPENING_HOLD_LIMIT_MS = 10_000;

/** How long a ready screen's marked element is looked for before the page takes the keys. */
const LATE_TARGET_WAIT_MS = 400;

interface Opening {
  /** The path of the screen being opened. */
  path: string;
  /** Settles when the keys held for the screen may go: its focus is placed, or it took too long. */
  done: Promise<void>;
  settle: () => void;
  settled: () => boolean;
  /** The screen has placed its focus (a late first answer still does, after the keys went on). */
  placed: boolean;
  /** The frame's element: the focus falls back to it when a screen has nothing to focus. */
  frame: () => HTMLElement | null;
}

function createOpening(path: string, frame: () => HTMLElement | null): Opening {
  let settle = () => {};
  let over = false;
  const done = new Promise<void>((resolve) => {
    settle = () => {
      over = true;
      resolve();
    };
  });
  return { path, done, settle, settled: () => over, placed: false, frame };
}

const OpeningContext = createContext<Opening | null>(null);

/** A path with its escapes undone, so the router's form and the address's form compare equal. */
function plainPath(path: string): string {
  const slashed = path.startsWith("/") ? path : `/${path}`;
  try {
    return decodeURIComponent(slashed);
  } catch {
    return slashed;
  }
}

/** The path part of the location hash, as the hash router reads it. */
function hashPath(): string {
  return plainPath(window.location.hash.replace(/^#/, "").split(/[?#]/)[0]);
}

export interface ScreenFrameProps {
  /** The current route's path: a new path is a new screen opening. */
  path: string;
  className?: string;
  children?: ReactNode;
}

/** Stops waiting for a screen's first answer: the frame takes the focus and the held keys go on. */
function giveUp(opening: Opening) {
  if (opening.settled()) return;
  const frame = opening.frame();
  if (activeKeyLayer() === SCREEN_LAYER && focusIsFree(frame)) frame?.focus({ preventScroll: true });
  opening.settle();
}

/**
 * The shell's main area. From a navigation to a new path until the screen drawn there has placed
 * its focus (or `OPENING_HOLD_LIMIT_MS` has passed, or Escape was pressed) the keys typed are
 * held, then played back.
 */
export function ScreenFrame({ path, className, children }: ScreenFrameProps) {
  const ref = useRef<HTMLElement>(null);
  const committed = useRef(plainPath(path));
  const opening = useMemo(() => createOpening(path, () => ref.current), [path]);
  const current = useRef(opening);
  // The path the user pressed Escape on before its screen was drawn: it holds no keys.
  const abandoned = useRef<string | null>(null);

  // Between a navigation (the hash changes at once) and the new screen's first frame, which may
  // wait for the screen's code, the gate holds the keys.
  useLayoutEffect(() => {
    let since = 0;
    setKeyGate(
      () => {
        const at = hashPath();
        if (at === committed.current || at === abandoned.current) {
          since = 0;
          return false;
        }
        if (since === 0) since = Date.now();
        return Date.now() - since < OPENING_HOLD_LIMIT_MS;
      },
      () => {
        giveUp(current.current);
        const at = hashPath();
        if (at !== committed.current) abandoned.current = at;
      },
    );
    return () => setKeyGate(null);
  }, []);

  useLayoutEffect(() => {
    committed.current = plainPath(opening.path);
    current.current = opening;
    const given = abandoned.current === committed.current;
    abandoned.current = null;
    if (given) {
      giveUp(opening);
      return;
    }
    holdKeysUntil(opening.done);
    const limit = setTimeout(() => giveUp(opening), OPENING_HOLD_LIMIT_MS);
    return () => {
      clearTimeout(limit);
      opening.settle();
    };
  }, [opening]);

  return createElement(
    "main",
    { ref, tabIndex: -1, "data-screen-frame": "", className: `${className ?? ""} focus:outline-none` },
    createElement(OpeningContext.Provider, { value: opening }, children),
  );
}

/** Whether no one has put the focus inside the screen yet (the user may have clicked into it meanwhile). */
function focusIsFree(frame: HTMLElement | null): boolean {
  const active = document.activeElement;
  if (!active || active === document.body || active === frame) return true;
  // A sidebar link or the header's button that opened the screen hands the focus on.
  return !frame?.contains(active);
}

/** Anything that can take the focus: an element, or a widget's handle (a picker's). */
interface Focusable {
  focus: () => void;
}

type Target = RefObject<Focusable | null> | (() => Focusable | null | undefined);

/** The mark of the element that takes a screen's first key when the screen names none itself. */
export const FIRST_KEY_ATTRIBUTE = "data-first-key";

export interface ScreenFocusOptions {
  /** The screen has drawn what takes the first key (its first answer arrived, or failed). Default true. */
  ready?: boolean;
  /** The element that takes the first key; by default the first element in the screen marked `data-first-key`. */
  target?: Target;
  /**
   * The marked element is drawn once the screen's data is in, perhaps a moment after `ready`
   * (a list redrawn with a fresh answer): it is waited for briefly before the page takes the keys.
   */
  marked?: boolean;
}

/**
 * Puts the focus where the screen's first key belongs once the screen is `ready`, each time the
 * screen is opened (also when a new path shows the same screen), unless a palette or dialog is open
 * over it or the user has already put the focus inside the screen. Without a target element the
 * screen's frame takes the focus, so the screen's keys work and Tab starts at its first control.
 * Then the keys typed ahead are played back where the focus now is.
 */
export function useScreenFocus({ ready = true, target, marked = false }: ScreenFocusOptions = {}): void {
  const opening = useContext(OpeningContext);
  const latest = useRef(target);
  latest.current = target;
  useEffect(() => {
    if (!ready || !opening || opening.placed) return;
    const started = Date.now();
    let timer: ReturnType<typeof setTimeout>;
    const place = () => {
      if (opening.placed) return;
      const frame = opening.frame();
      const t = latest.current;
      const named = t === undefined ? null : typeof t === "function" ? t() : t.current;
      const element: Focusable | null | undefined = named ?? frame?.querySelector<HTMLElement>(`[${FIRST_KEY_ATTRIBUTE}]`);
      // A table drawn a moment after the answer (a redraw with a fresh answer) is waited for, briefly.
      if (!element && marked && Date.now() - started < LATE_TARGET_WAIT_MS) {
        timer = setTimeout(place, 50);
        return;
      }
      opening.placed = true;
      if (activeKeyLayer() === SCREEN_LAYER && focusIsFree(frame)) (element ?? frame)?.focus();
      opening.settle();
    };
    timer = setTimeout(place, 0);
    return () => clearTimeout(timer);
  }, [ready, opening, marked]);
}
