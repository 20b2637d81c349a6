// @vitest-environment node
/**
 * One cache key, one answer. Every query definition of the application (an object with
 * `queryKey` and `queryFn`, or a tree master's `queryKey` and `fetchTree`) is read from the sources
 * and grouped by the key factory it takes its key from. Two definitions under one key maker must
 * read the same operation in the same way; otherwise whichever screen reads second gets the
 * other's shape from the cache. Keys come from the factories only, so that every key is seen here.
 */
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, expect, it } from "vitest";
import * as keys from "./queryKeys";

const WEB = join(__dirname, "..");

function sources(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return name === "testing" || name === "gallery" ? [] : sources(path);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

interface Definition {
  where: string;
  /** The key expression as written. */
  key: string;
  /** "ledgerKeys.list", or null for a key that is not made by a factory. */
  maker: string | null;
  /** What the definition reads, arguments and types left out: "tdsSectionsApi.list()". */
  answer: string;
}

/** The text without argument lists' contents, type arguments, type assertions and blanks. */
function answerForm(fn: string): string {
  let form = fn.replace(/\s+/g, " ");
  form = form.replace(/:\s*Promise<[^>]*>/g, "").replace(/\s+as\s+[\w[\]<>.]+/g, "").replace(/<[\w[\], ]*>/g, "");
  let previous = "";
  while (previous !== form) {
    previous = form;
    form = form.replace(/\(([^()]*)\)/g, (_m, inner: string) => (inner.includes("=>") ? `(${inner})` : "()"));
    form = form.replace(/\(([^()]*)\)/g, (_m, inner: string) => (inner.trim() === "" ? "()" : `(${inner.trim()})`));
    form = form.replace(/\{[^{}]*\}/g, "");
  }
  return form.replace(/\s/g, "").replace(/,$/, "");
}

export function definitionsIn(file: string, text: string): Definition[] {
  const lines = text.split("\n");
  const found: Definition[] = [];
  lines.forEach((line, index) => {
    const keyMatch = /queryKey:\s*(?:\(\w+: string\)\s*=>\s*)?(\w+Keys\.\w+(?:\([^()]*\))?|[^,]+)/.exec(line);
    if (!keyMatch) return;
    const key = keyMatch[1].trim();
    // A type (`queryKey: QueryKey;`), a key handed on from a definition made elsewhere, or a
    // filter of an invalidation: not a definition.
    if (/^(?:[A-Z]|readonly\b)/.test(key) || /^(?:query\.|\w+Query\.)?queryKey\(/.test(key) || /invalidateQueries/.test(line)) return;
    const fnLine = lines.slice(index, index + 4).findIndex((l) => /\b(?:queryFn|fetchTree):/.test(l));
    if (fnLine < 0) return;
    // The function's text: its line and the lines that continue it, up to the next member.
    let fn = lines[index + fnLine].replace(/^.*?\b(?:queryFn|fetchTree):\s*/, "");
    for (let next = index + fnLine + 1; next < lines.length && !/^\s*(\w+[:,]|\}|\)|\w+\s*\()/.test(lines[next]); next++) fn += lines[next];
    fn = fn.replace(/,\s*(?:enabled|staleTime|placeholderData)\b.*$/, "").replace(/,?\s*\};?\s*$/, "");
    const maker = /^(\w+Keys\.\w+)(?:\(|$)/.exec(key)?.[1] ?? null;
    found.push({ where: `${file}:${index + 1}`, key, maker, answer: answerForm(fn) });
  });
  return found;
}

const definitions = sources(WEB).flatMap((path) => definitionsIn(relative(WEB, path), readFileSync(path, "utf8")));

describe("query definitions", () => {
  it("are found across the areas", () => {
    const areas = new Set(definitions.map((d) => d.where.split("/")[0]));
    for (const area of ["admin", "gst", "masters", "reports", "returns", "shell", "vouchers"]) expect(areas, area).toContain(area);
  });

  it("take every key from a key factory", () => {
    expect(definitions.filter((d) => d.maker === null).map((d) => `${d.where}: ${d.key}`)).toEqual([]);
    for (const d of definitions) {
      const [factory, maker] = d.maker!.split(".");
      const made = (keys as Record<string, Record<string, unknown>>)[factory]?.[maker];
      expect(typeof made === "function" || Array.isArray(made), d.where).toBe(true);
    }
  });

  it("read one answer per key", () => {
    const byMaker = new Map<string, Definition[]>();
    for (const d of definitions) byMaker.set(d.maker!, [...(byMaker.get(d.maker!) ?? []), d]);
    const clashes = [...byMaker].filter(([, ds]) => new Set(ds.map((d) => d.answer)).size > 1);
    expect(clashes.map(([maker, ds]) => `${maker}: ${ds.map((d) => `${d.where} ${d.answer}`).join(" | ")}`)).toEqual([]);
  });

  it("tell a bare list from the page that holds it", () => {
    // The clash this test exists for: a master's page and a report's bare options under one key.
    const page = definitionsIn("a.ts", "  queryKey: costCategoryKeys.list(companyId),\n  queryFn: () => costCategoriesApi.list({ limit: 100 }),");
    const bare = definitionsIn("b.ts", "  queryKey: costCategoryKeys.list(companyId),\n  queryFn: async () => (await costCategoriesApi.list({ limit: 200 })).data as unknown as Option[],");
    expect(page[0].answer).not.toBe(bare[0].answer);
    const sameShape = definitionsIn("c.ts", "  queryKey: tdsSectionKeys.list(companyId),\n  queryFn: () => tdsSectionsApi.list({ limit: 200 }),");
    const other = definitionsIn("d.ts", "  queryKey: tdsSectionKeys.list(companyId),\n  queryFn: () => tdsSectionsApi.list({ limit: 100 }),");
    expect(sameShape[0].answer).toBe(other[0].answer);
  });
});
