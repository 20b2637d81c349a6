// Key matching for the two notations a screen binds keys with.
//
// Bar items ("F5", "Alt+E", "Esc") match Shift-insensitively, need Meta up,
// read the modifier words case-sensitively and act inside text fields.
// Hot-key combos ("ctrl+a", "alt+n", "escape") compare in lower case, need all
// four modifier states exact, and skip text fields unless allowed.

type KeyEventLike = Pick<KeyboardEvent, "key" | "ctrlKey" | "altKey" | "shiftKey" | "metaKey">;

/** Whether a bar item's key text (as shown on its key cap) matches the event. */
export function matchesKeySpec(spec: string, event: KeyEventLike): boolean {
  const parts = spec.split("+");
  let name = parts[parts.length - 1].toLowerCase();
  if (name === "esc") name = "escape";
  const wantAlt = parts.includes("Alt");
  const wantCtrl = parts.includes("Ctrl");
  return (
    typeof event.key === "string" &&
    event.key.toLowerCase() === name &&
    event.altKey === wantAlt &&
    event.ctrlKey === wantCtrl &&
    !event.metaKey
  );
}

/** Whether a hot-key combo ("ctrl+a", "Alt + N", "cmd+k") matches the event exactly. */
export function matchesCombo(event: KeyEventLike, combo: string): boolean {
  const parts = combo
    .toLowerCase()
    .split("+")
    .map((part) => part.trim());
  const key = parts[parts.length - 1];
  const modifiers = parts.slice(0, -1);
  const wantCtrl = modifiers.includes("ctrl");
  const wantAlt = modifiers.includes("alt");
  const wantShift = modifiers.includes("shift");
  const wantMeta = modifiers.includes("meta") || modifiers.includes("cmd");
  return (
    typeof event.key === "string" &&
    event.key.toLowerCase() === key &&
    event.ctrlKey === wantCtrl &&
    event.altKey === wantAlt &&
    event.shiftKey === wantShift &&
    event.metaKey === wantMeta
  );
}

function contentEditableByAttribute(element: Element): boolean {
  for (let node: Element | null = element; node; node = node.parentElement) {
    const value = node.getAttribute("contenteditable");
    if (value === null || value === "inherit") continue;
    return value.toLowerCase() !== "false";
  }
  return false;
}

/** Whether key presses on this target go into a field: INPUT, TEXTAREA, SELECT or editable rich text. */
export function isEditableTarget(target: EventTarget | null | undefined): boolean {
  if (!target || typeof (target as Element).tagName !== "string") return false;
  const element = target as HTMLElement;
  const tag = element.tagName.toUpperCase();
  if (tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT") return true;
  if (typeof element.isContentEditable === "boolean" && element.isContentEditable) return true;
  return contentEditableByAttribute(element);
}
