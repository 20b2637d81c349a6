// The best-hit order of a ledger name search, the same in both back ends of
// the local store and in the pickers: the name itself, then names that start
// with the text, then names with a word that starts with it, then the rest.

export const MatchRank = { Exact: 0, StartsWith: 1, WordStart: 2, Anywhere: 3 } as const;
export type MatchRank = (typeof MatchRank)[keyof typeof MatchRank];

/**
 * Characters after which a word starts: the blank and the ASCII punctuation
 * (as in "A/c", "Fixed Deposit - HDFC", "Rent (Office)"). Letters and digits
 * of any script, and non-ASCII signs, belong to the word they stand in.
 */
const SEPARATOR_RANGES: ReadonlyArray<readonly [number, number]> = [
  [0x20, 0x2f], // blank ! " # $ % & ' ( ) * + , - . /
  [0x3a, 0x40], // : ; < = > ? @
  [0x5b, 0x60], // [ \ ] ^ _ `
  [0x7b, 0x7e], // { | } ~
];

/** The same separators as a GLOB character class, for the SQLite back end. */
export const SEPARATOR_GLOB_CLASS = "[ -/:-@[-`{-~]";

export function isWordSeparator(char: string): boolean {
  const code = char.charCodeAt(0);
  return SEPARATOR_RANGES.some(([from, to]) => code >= from && code <= to);
}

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
