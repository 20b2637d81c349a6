// Small helpers shared by the double: deterministic ids, a seeded random
// source, money in paise and calendar dates.

import { createHash, randomUUID } from "node:crypto";

/** A UUID (version 4 layout) derived from a name, so the seed gives the same ids every run. */
export function stableId(name: string): string {
  const h = createHash("sha256").update(name).digest("hex");
  const variant = "89ab"[parseInt(h[16], 16) % 4];
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-4${h.slice(13, 16)}-${variant}${h.slice(17, 20)}-${h.slice(20, 32)}`;
}

let idSource: () => string = randomUUID;

/** A new record id (random, or from the seed's own source while the seed is built). */
export function newId(): string {
  return idSource();
}

/** Runs `fn` with ids drawn from `source`; the seed uses it so its ids repeat every run. */
export function withIdSource<T>(source: () => string, fn: () => T): T {
  const prev = idSource;
  idSource = source;
  try {
    return fn();
  } finally {
    idSource = prev;
  }
}

let clockSource: () => string = () => new Date().toISOString();

/** The current time as an ISO timestamp (fixed per record while the seed is built). */
export function nowIso(): string {
  return clockSource();
}

export function withClock<T>(source: () => string, fn: () => T): T {
  const prev = clockSource;
  clockSource = source;
  try {
    return fn();
  } finally {
    clockSource = prev;
  }
}

/** Seeded pseudo-random numbers in [0, 1). */
export function seededRandom(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// ---- money ----------------------------------------------------------------

const AMOUNT_RE = /^-?\d{1,13}(\.\d{1,2})?$/;

/** Paise of a decimal amount text (or number); null when it is not a readable amount. */
export function parsePaise(value: unknown): number | null {
  if (typeof value === "number") {
    if (!Number.isFinite(value)) return null;
    return Math.round(value * 100);
  }
  if (typeof value !== "string") return null;
  const s = value.trim();
  if (!AMOUNT_RE.test(s)) return null;
  const neg = s.startsWith("-");
  const [whole, frac = ""] = (neg ? s.slice(1) : s).split(".");
  const p = Number(whole) * 100 + Number((frac + "00").slice(0, 2));
  return neg ? -p : p;
}

/** Two-place decimal text of paise, signed. */
export function paiseText(paise: number): string {
  const neg = paise < 0;
  const abs = Math.abs(Math.round(paise));
  const s = `${Math.floor(abs / 100)}.${String(abs % 100).padStart(2, "0")}`;
  return neg ? `-${s}` : s;
}

/** Unsigned amount text and side of a signed balance (debit positive). */
export function sided(paise: number): { amount: string; drCr: "dr" | "cr" } {
  return { amount: paiseText(Math.abs(paise)), drCr: paise < 0 ? "cr" : "dr" };
}

/** A percentage of an amount in paise, rounded half up to the paisa. */
export function percentOf(paise: number, pct: number): number {
  const v = (paise * pct) / 100;
  return v >= 0 ? Math.floor(v + 0.5 + 1e-9) : -Math.floor(-v + 0.5 + 1e-9);
}

export function decimalText(value: number, places: number): string {
  return value.toFixed(places);
}

/** A decimal number of a text or number, or null. */
export function parseDecimal(value: unknown): number | null {
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  if (typeof value !== "string" || value.trim() === "") return null;
  const s = value.trim();
  if (!/^-?\d+(\.\d+)?$/.test(s)) return null;
  return Number(s);
}

// ---- dates ----------------------------------------------------------------

export function isIsoDate(value: unknown): value is string {
  if (typeof value !== "string" || !/^\d{4}-\d{2}-\d{2}$/.test(value)) return false;
  const d = new Date(`${value}T00:00:00Z`);
  return !Number.isNaN(d.getTime()) && d.toISOString().slice(0, 10) === value;
}

export function addDays(iso: string, days: number): string {
  const d = new Date(`${iso}T00:00:00Z`);
  d.setUTCDate(d.getUTCDate() + days);
  return d.toISOString().slice(0, 10);
}

export function daysBetween(from: string, to: string): number {
  return Math.round((Date.parse(`${to}T00:00:00Z`) - Date.parse(`${from}T00:00:00Z`)) / 86400000);
}

export function todayIso(): string {
  return new Date().toISOString().slice(0, 10);
}

/** 1 April of the financial year that holds the date. */
export function fyStartOf(iso: string): string {
  const y = Number(iso.slice(0, 4));
  const m = Number(iso.slice(5, 7));
  return `${m >= 4 ? y : y - 1}-04-01`;
}

/** "2026-27" for a year starting 2026-04-01. */
export function fyLabel(start: string): string {
  const y = Number(start.slice(0, 4));
  return `${y}-${String((y + 1) % 100).padStart(2, "0")}`;
}

// ---- GSTIN ----------------------------------------------------------------

const GSTIN_CHARS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

/** The check character of the first fourteen characters of a GSTIN. */
export function gstinCheckChar(first14: string): string {
  let sum = 0;
  for (let i = 0; i < 14; i++) {
    const v = GSTIN_CHARS.indexOf(first14[i]);
    const p = v * (i % 2 === 0 ? 1 : 2);
    sum += Math.floor(p / 36) + (p % 36);
  }
  return GSTIN_CHARS[(36 - (sum % 36)) % 36];
}

export function makeGstin(stateCode: string, pan: string, entity = "1"): string {
  const first = `${stateCode}${pan}${entity}Z`;
  return first + gstinCheckChar(first);
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}
