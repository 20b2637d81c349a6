// Which hit a picker takes for typed text when the user has not chosen a row:
// an exact name, else one starting with the text, else one with a word starting
// with it, else one containing it; else the server's first.

function rank(name: string, typed: string): number {
  const n = name.toLowerCase();
  if (n === typed) return 0;
  if (n.startsWith(typed)) return 1;
  const at = n.indexOf(typed);
  if (at < 0) return 4;
  // A word start: the text follows a character that is neither a letter nor a digit.
  for (let i = at; i >= 0; i = n.indexOf(typed, i + 1)) {
    if (i > 0 && !/[\p{L}\p{N}]/u.test(n[i - 1])) return 2;
  }
  return 3;
}

/** Index of the best hit for the typed text (blanks around it ignored); 0 for empty text or no hits. */
export function bestHitIndex(names: ReadonlyArray<string>, typed: string): number {
  const text = typed.trim().toLowerCase();
  if (text === "" || names.length === 0) return 0;
  let best = 0;
  let bestRank = 5;
  names.forEach((name, index) => {
    const r = rank(name, text);
    if (r < bestRank) {
      best = index;
      bestRank = r;
    }
  });
  return best;
}
