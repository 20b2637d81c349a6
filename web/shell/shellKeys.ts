// The application-wide keys of the shell. Only combinations with Ctrl or Alt:
// plain function keys belong to the screens' function-key bars.

export type ShellKeyAction =
  | { kind: "toggle-sidebar" }
  | { kind: "palette"; mode: "command" | "goto" }
  | { kind: "print" }
  | { kind: "export" }
  | { kind: "open"; to: string };

type KeyLike = Pick<KeyboardEvent, "key" | "ctrlKey" | "altKey">;

/** The shell's action for a key press, tested in a fixed order; null when the shell does not bind it. */
export function shellKeyAction(event: KeyLike): ShellKeyAction | null {
  // Only Ctrl+B takes the letter in either case; the other letters as named.
  const key = event.key;
  const ctrlOnly = event.ctrlKey && !event.altKey;
  const altOnly = event.altKey && !event.ctrlKey;
  if (ctrlOnly && key.toLowerCase() === "b") return { kind: "toggle-sidebar" };
  if (ctrlOnly && key === "k") return { kind: "palette", mode: "command" };
  if (altOnly && key === "g") return { kind: "palette", mode: "goto" };
  if (altOnly && key === "p") return { kind: "print" };
  if (altOnly && key === "e") return { kind: "export" };
  if (event.altKey && event.key === "F5") return { kind: "open", to: "/app/vouchers?type=debit_note" };
  if (event.altKey && event.key === "F6") return { kind: "open", to: "/app/vouchers?type=credit_note" };
  return null;
}
