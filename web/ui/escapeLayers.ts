import { createContext, createElement, useContext, useEffect, useRef, useState, type ReactNode } from "react";

// The one key dispatcher of the application.
//
// Overlays (the kit's Dialog, the shell's command palette, its dialogs and the
// sync pop-over) share one stack. Escape closes the overlay opened last and goes
// no further. A modal overlay also takes every other key: the keys bound by the
// screen below it (its function keys, Ctrl+A, the shell's letters) are not heard
// while it is open; only the keys bound inside it are. Screen keys are bound
// with `useHotkeys` or a function-key bar; both register here, under the modal
// layer their component sits in (read from `KeyLayerContext`).
//
// A picker that must wait for a search answer before it can act on a typed-ahead
// Enter holds the keyboard (`holdKeysUntil`): the keys pressed meanwhile are kept
// and played back, in order, once the picker has acted and moved the focus on,
// so they land where the user aimed them.

interface Layer {
  id: number;
  close: () => void;
  modal: boolean;
  root: () => HTMLElement | null;
}

interface Registration {
  layer: number;
  /** Acts on the key if one of its bindings takes it; answers whether one did. */
  handle: (event: KeyboardEvent) => boolean;
}

/** The screen itself: the layer of every key bound outside an overlay. */
export const SCREEN_LAYER = 0;

const layers: Layer[] = [];
const registrations: Registration[] = [];
let nextLayerId = 1;
let installed = false;

const holds = new Set<Promise<unknown>>();
const held: KeyboardEvent[] = [];
// A screen being opened: keys typed between the navigation and the new screen's first frame.
let gate: (() => boolean) | null = null;
// What an Escape pressed while the gate or an opening holds the keys does: gives up waiting.
let gateEscape: (() => void) | null = null;
let gateTimer: ReturnType<typeof setTimeout> | null = null;
const replayed = new WeakSet<Event>();
let replaying = false;

/** The layer whose keys are heard: the modal overlay opened last, else the screen. */
export function activeKeyLayer(): number {
  for (let i = layers.length - 1; i >= 0; i--) if (layers[i].modal) return layers[i].id;
  return SCREEN_LAYER;
}

/** The element of the modal overlay opened last, if any. */
export function activeModalRoot(): HTMLElement | null {
  for (let i = layers.length - 1; i >= 0; i--) if (layers[i].modal) return layers[i].root();
  return null;
}

function isEditable(target: EventTarget | null): boolean {
  if (!target || typeof (target as Element).tagName !== "string") return false;
  const element = target as HTMLElement;
  const tag = element.tagName.toUpperCase();
  return tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT" || element.isContentEditable === true;
}

function onCapture(event: KeyboardEvent) {
  if (!replayed.has(event) && (holds.size > 0 || replaying || gate?.() === true)) {
    event.preventDefault();
    event.stopImmediatePropagation();
    held.push(event);
    // Escape is the way out of a screen that is slow to open: the wait ends, the keys go on.
    if (event.key === "Escape" && !event.repeat) gateEscape?.();
    if (holds.size === 0 && !replaying) watchGate();
    return;
  }
  if (event.key === "Escape") {
    const top = layers[layers.length - 1];
    if (!top) return;
    event.preventDefault();
    event.stopPropagation();
    top.close();
    return;
  }
  // Under a modal overlay the browser's own function keys (reload, full screen, address bar) stay quiet too.
  if (activeKeyLayer() !== SCREEN_LAYER && /^F\d{1,2}$/.test(event.key)) event.preventDefault();
}

function onBubble(event: KeyboardEvent) {
  const layer = activeKeyLayer();
  for (const registration of [...registrations]) {
    if (registration.layer === layer) registration.handle(event);
  }
}

function install() {
  if (installed || typeof window === "undefined") return;
  installed = true;
  window.addEventListener("keydown", onCapture, true);
  window.addEventListener("keydown", onBubble);
}

/** Which layer a component's keys belong to: the modal overlay it sits in, or the screen. */
export const KeyLayerContext = createContext<number>(SCREEN_LAYER);

/** Wraps an overlay's content so the keys bound inside it belong to its layer. */
export function KeyLayer({ layer, children }: { layer: number; children?: ReactNode }) {
  return createElement(KeyLayerContext.Provider, { value: layer }, children);
}

/**
 * Registers a key handler in the layer of the calling component for as long as it
 * exists. Every registration of the active layer is asked, in mount order (a bar
 * item and a hot key bound to one key both act). `handle` is read afresh on every key.
 */
export function useKeyRegistration(handle: (event: KeyboardEvent) => boolean): void {
  const layer = useContext(KeyLayerContext);
  const latest = useRef(handle);
  latest.current = handle;
  useEffect(() => {
    install();
    const registration: Registration = { layer, handle: (event) => latest.current(event) };
    registrations.push(registration);
    return () => {
      const at = registrations.indexOf(registration);
      if (at >= 0) registrations.splice(at, 1);
    };
  }, [layer]);
}

/** Whether a key press is aimed at a text field (where plain screen keys do not act). */
export { isEditable as isTextTarget };

export interface OverlayLayerOptions {
  /** Whether the layer exists now (default true). */
  active?: boolean;
  /** A modal layer takes every key; a non-modal one (a pop-over) only its Escape. */
  modal?: boolean;
  /** The overlay's element: Tab stays inside it. */
  root?: () => HTMLElement | null;
}

/** Puts an overlay on the stack while active; answers its layer id for `KeyLayer`. */
export function useOverlayLayer(close: () => void, options: OverlayLayerOptions = {}): number {
  const { active = true, modal = true } = options;
  const latest = useRef({ close, root: options.root });
  latest.current = { close, root: options.root };
  const [id] = useState(() => nextLayerId++);
  useEffect(() => {
    if (!active) return;
    install();
    const layer: Layer = {
      id,
      modal,
      close: () => latest.current.close(),
      root: () => latest.current.root?.() ?? null,
    };
    layers.push(layer);
    return () => {
      const at = layers.indexOf(layer);
      if (at >= 0) layers.splice(at, 1);
    };
  }, [active, modal, id]);
  return id;
}

/** While `active`, an Escape pressed anywhere closes this overlay, if it is the top one, and goes no further. */
export function useEscapeLayer(close: () => void, active = true) {
  useOverlayLayer(close, { active, modal: false });
}

// ---- Holding typed-ahead keys --------------------------------------------------------------------------

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), ' +
  'textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** The elements Tab stops at inside `root`, in document order. */
export function tabbableIn(root: ParentNode): HTMLElement[] {
  // Without layout (a page never drawn) every element counts as shown.
  const drawn = document.documentElement.getClientRects().length > 0;
  return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(
    (el) => el.tabIndex >= 0 && (!drawn || el.getClientRects().length > 0 || el === document.activeElement),
  );
}

/** Moves the focus as Tab (or Shift+Tab) would, inside the top modal overlay if one is open. */
export function moveFocusLikeTab(backwards: boolean): void {
  const root = activeModalRoot() ?? document.body;
  const list = tabbableIn(root);
  if (list.length === 0) return;
  const at = list.indexOf(document.activeElement as HTMLElement);
  const next = at < 0 ? (backwards ? list.length - 1 : 0) : (at + (backwards ? -1 : 1) + list.length) % list.length;
  list[next].focus();
}

const valueSetter = (element: HTMLInputElement | HTMLTextAreaElement) =>
  Object.getOwnPropertyDescriptor(Object.getPrototypeOf(element), "value")?.set;

/** Types text into the focused text field at its caret, as the keyboard would. */
function insertText(text: string) {
  const element = document.activeElement;
  if (!(element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement)) return;
  if (element.readOnly || element.disabled) return;
  let start = element.value.length;
  let end = start;
  try {
    start = element.selectionStart ?? start;
    end = element.selectionEnd ?? end;
  } catch {
    // fields without a caret (never ours) take the text at the end
  }
  const next = element.value.slice(0, start) + text + element.value.slice(end);
  valueSetter(element)?.call(element, next);
  try {
    element.setSelectionRange(start + text.length, start + text.length);
  } catch {
    // as above
  }
  element.dispatchEvent(new InputEvent("input", { bubbles: true, data: text, inputType: "insertText" }));
}

/** The default action of an editing key (Backspace, Delete, the arrows, Home, End) in the focused field. */
function editField(key: string, shift: boolean): void {
  const element = document.activeElement;
  if (element instanceof HTMLSelectElement) {
    const step = key === "ArrowDown" ? 1 : key === "ArrowUp" ? -1 : 0;
    const index = Math.max(0, Math.min(element.selectedIndex + step, element.options.length - 1));
    if (step !== 0 && index !== element.selectedIndex) {
      element.selectedIndex = index;
      element.dispatchEvent(new Event("change", { bubbles: true }));
    }
    return;
  }
  if (!(element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement) || element.readOnly) return;
  let start: number;
  let end: number;
  try {
    start = element.selectionStart ?? element.value.length;
    end = element.selectionEnd ?? start;
  } catch {
    return;
  }
  const value = element.value;
  if (key === "Backspace" || key === "Delete") {
    if (start === end) {
      if (key === "Backspace" && start > 0) start -= 1;
      else if (key === "Delete" && end < value.length) end += 1;
      else return;
    }
    valueSetter(element)?.call(element, value.slice(0, start) + value.slice(end));
    element.setSelectionRange(start, start);
    element.dispatchEvent(
      new InputEvent("input", { bubbles: true, inputType: key === "Backspace" ? "deleteContentBackward" : "deleteContentForward" }),
    );
    return;
  }
  const caret =
    key === "Home" ? 0 : key === "End" ? value.length : key === "ArrowLeft" ? Math.max(0, start - 1) : key === "ArrowRight" ? Math.min(value.length, end + 1) : -1;
  if (caret < 0) return;
  if (shift) element.setSelectionRange(Math.min(start, caret), Math.max(end, caret));
  else element.setSelectionRange(caret, caret);
}

const EDITING_KEYS = new Set(["Backspace", "Delete", "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End"]);

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** After the next frame is drawn (a timer as well, for pages that are not drawn). */
const nextFrame = () =>
  new Promise<void>((resolve) => {
    const done = () => setTimeout(resolve, 0);
    if (typeof requestAnimationFrame === "function" && document.visibilityState !== "hidden") requestAnimationFrame(done);
    else done();
  });

async function playBack() {
  if (replaying) return;
  replaying = true;
  try {
    for (;;) {
      while (holds.size > 0) await Promise.allSettled([...holds]);
      // Let the focus move that ended the hold (a zero-delay timer) happen first.
      await nextTask();
      await nextTask();
      if (holds.size > 0) continue;
      // A key played back may have started a navigation whose screen is not drawn yet: the keys
      // after it are for that screen, and wait for it as keys typed then would.
      if (held.length > 0 && gate?.() === true) {
        await new Promise<void>((resolve) => setTimeout(resolve, 50));
        continue;
      }
      const original = held.shift();
      if (!original) break;
      const target = (document.activeElement as HTMLElement | null) ?? document.body;
      const copy = new KeyboardEvent("keydown", {
        key: original.key,
        code: original.code,
        ctrlKey: original.ctrlKey,
        altKey: original.altKey,
        shiftKey: original.shiftKey,
        metaKey: original.metaKey,
        repeat: original.repeat,
        bubbles: true,
        cancelable: true,
      });
      replayed.add(copy);
      const layerBefore = activeKeyLayer();
      target.dispatchEvent(copy);
      if (!copy.defaultPrevented) {
        const plain = !copy.ctrlKey && !copy.altKey && !copy.metaKey;
        if (plain && copy.key.length === 1) insertText(copy.key);
        else if (plain && copy.key === "Tab") moveFocusLikeTab(copy.shiftKey);
        else if (plain && copy.key === "Enter" && target instanceof HTMLButtonElement) target.click();
        else if (plain && EDITING_KEYS.has(copy.key)) editField(copy.key, copy.shiftKey);
      }
      // Let the screen draw what the key changed before the next key reads it (Arrow Down, then
      // Enter on the row it moved to), as between two real key presses; a key that opened an
      // overlay (Ctrl+K) waits for its first frame, where the overlay puts its focus.
      await nextTask();
      if (activeKeyLayer() !== layerBefore) await nextFrame();
    }
  } finally {
    replaying = false;
  }
}

/**
 * Holds every key pressed until `done` settles, then plays them back in order
 * into whatever has the focus by then. Used by a picker waiting for the answer
 * to the text typed before Enter or Tab.
 */
export function holdKeysUntil(done: Promise<unknown>): void {
  install();
  const tracked = done.then(
    () => undefined,
    () => undefined,
  );
  holds.add(tracked);
  void tracked.then(() => {
    holds.delete(tracked);
    void playBack();
  });
}

/** Plays the keys held at a shut gate back once it opens, unless a hold has taken them over by then. */
function watchGate() {
  if (gateTimer !== null) return;
  gateTimer = setTimeout(() => {
    gateTimer = null;
    if (held.length === 0 || holds.size > 0 || replaying) return;
    if (gate?.() === true) watchGate();
    else void playBack();
  }, 50);
}

/**
 * While `shut()` answers true, every key pressed is held as by `holdKeysUntil`, and played back
 * once it answers false (or a hold started meanwhile ends). The shell's screen frame shuts it
 * between a navigation and the first frame of the screen it opens. `onEscape` is called when
 * Escape is pressed while keys are held (the frame stops waiting for the screen). `null` removes it.
 */
export function setKeyGate(shut: (() => boolean) | null, onEscape: (() => void) | null = null): void {
  install();
  gate = shut;
  gateEscape = shut ? onEscape : null;
}

/** Whether keys are being held or played back (tests and the benchmark read it). */
export function keysHeld(): boolean {
  return holds.size > 0 || replaying || held.length > 0;
}
