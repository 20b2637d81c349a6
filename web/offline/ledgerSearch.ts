// The best-hit order of a ledger name search, the same in both back ends of
// the local store and in the pickers: the name itself, then names that start
// with the text, then names with a word that starts with it, then the rest.

export const MatchRank = { Exact: 0, StartsWith: 1, WordStart: 2, Anywhere: 3 } as const;
export type MatchRank = (typeof MatchRank)[keyof typeof MatchRank];

/**
 * A word starts after any character that is not a letter or a digit (as in
 * "A/c", "Fixed Deposit - HDFC", "Rent (Office)"), as the pickers rank.
 */
export function isWordSeparator(char: string): boolean {
  return !/[\p{L}\p{N}]/u.test(char);
}

/**
 * The same separators as a GLOB character class, for the SQLite back end,
 * which has no notion of letters: the blank and ASCII punctuation, the signs
 * of Latin-1, general punctuation (other blanks, dashes, quotes, bullets) and
 * the currency signs. Punctuation of other scripts is not in it.
 */
const SEPARATOR_RANGES: ReadonlyArray<readonly [number, number]> = [
  [0x20, 0x2f], // blank ! " # $ % & ' ( ) * + , - . /
  [0x3a, 0x40], // : ; < = > ? @
  [0x5b, 0x60], // [ \ ] ^ _ `
  [0x7b, 0x7e], // { | } ~
  [0xa0, 0xa9], // no-break blank to ©
  [0xab, 0xb1], // « to ±
  [0xb4, 0xb4],
  [0xb6, 0xb8],
  [0xbb, 0xbb],
  [0xbf, 0xbf],
  [0xd7, 0xd7], // ×
  [0xf7, 0xf7], // ÷
  [0x2000, 0x206f], // general punctuation
  [0x20a0, 0x20cf], // currency signs, ₹ among them
];

export const SEPARATOR_GLOB_CLASS = `[${SEPARATOR_RANGES.map(([from, to]) =>
  from === to ? String.fromCharCode(from) : `${String.fromCharCode(from)}-${String.fromCharCode(to)}`,
).join("")}]`;

/**
 * Where `text` stands in `name`, compared without case; Anywhere also when it
 * does not occur (a hit that the store's own filter let through).
 */
export function matchRank(name: string, text: string): MatchRank {
  const n = name.toLowerCase();
  const t = text.toLowerCase();
  if (n === t) return MatchRank.Exact;
  if (t === "") return MatchRank.Anywhere;
  if (n.startsWith(t)) return MatchRank.StartsWith;
  for (let at = n.indexOf(t, 1); at > 0; at = n.indexOf(t, at + 1)) {
    if (isWordSeparator(n[at - 1])) return MatchRank.WordStart;
  }
  return MatchRank.Anywhere;
}

/**
 * A GLOB pattern (case-sensitive by nature) for names with a word that starts
 * with `text`, A to Z in either case: each letter as a class of both cases,
 * GLOB's own signs inside brackets, everything else as it stands.
 */
export function wordStartGlob(text: string): string {
  const literal = text.replace(/[A-Za-z]|[*?[]/g, (sign) =>
    /[A-Za-z]/.test(sign) ? `[${sign.toLowerCase()}${sign.toUpperCase()}]` : `[${sign}]`,
  );
  return `*${SEPARATOR_GLOB_CLASS}${literal}*`;
}

/** `text` matched literally by LIKE … ESCAPE '\\' (its own "%", "_" and "\\" escaped). */
export function likeLiteral(text: string): string {
  return text.replace(/[\\%_]/g, "\\$&");
}
