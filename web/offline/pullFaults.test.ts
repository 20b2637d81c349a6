// Fails the N-th step of a pull for N = 1, 2, ... until no fault fires: the
// server's answer, each bridge command of the SQLite store (before it runs, or
// after it ran with its answer lost), each read or write of browser storage.
// After every run the cursor is never ahead of the rows: with the new cursor the
// mirror is wholly new; with the old one every record is at its old or its new
// version (in browser storage: the mirror is as it was); and the next pull
// brings the mirror wholly up to date.
import { afterEach, describe, expect, it } from "vitest";
import { ApiError } from "@/api";
import { BrowserStore } from "./browserStore";
import { CACHE_DB_URL, SqliteStore } from "./sqliteStore";
import { SyncEngine } from "./syncEngine";
import { createSqliteBridge, type SqliteBridgeStandIn } from "./testing/sqliteBridge";
import { ledger } from "./testing/records";
import type { LocalStore, MirroredLedger, PullAnswer } from "./types";

const CO = "co-1";
const ENTITIES = ["ledgers", "accountGroups", "voucherTypes"] as const;

// Records per statement of the SQLite store here, so that a pull takes several.
const CHUNK = 20;

// The mirror before: 30 ledgers, two groups, one voucher type, cursor "c1". The pull
// renames 25 ledgers, a group and the type, and adds ledgers enough for four
// statements, a group and a type; the records it leaves alone must survive any fault.
const oldLedgers = Array.from({ length: 30 }, (_, i) => ledger(`l${i}`, `Old ${i}`));
const before: PullAnswer = {
  ledgers: oldLedgers,
  accountGroups: [
    { id: "g1", name: "Debtors", parentId: null, nature: "assets" },
    { id: "g2", name: "Creditors", parentId: null, nature: "liabilities" },
  ],
  voucherTypes: [{ id: "t1", name: "Sales", baseType: "sales" }],
  cursor: "c1",
};
const pulled: PullAnswer = {
  ledgers: [
    ...oldLedgers.slice(0, 25).map((l, i) => ({ ...l, name: `New ${i}` })),
    ...Array.from({ length: 3 * CHUNK + 5 - 25 }, (_, i) => ledger(`n${i}`, `Added ${i}`)),
  ],
  accountGroups: [
    { id: "g1", name: "Sundry Debtors", parentId: null, nature: "assets" },
    { id: "g3", name: "Bank Accounts", parentId: null, nature: "assets" },
  ],
  voucherTypes: [
    { id: "t1", name: "Sales Invoice", baseType: "sales" },
    { id: "t2", name: "Payment", baseType: "payment" },
  ],
  cursor: "c2",
};

interface Mirror {
  ledgers: Map<string, string>;
  groups: Map<string, string>;
  types: Map<string, string>;
  cursors: Array<string | null>;
}

async function mirrorOf(store: LocalStore): Promise<Mirror> {
  const names = (records: Array<{ id: string; name: string }>) => new Map(records.map((r) => [r.id, r.name]));
  return {
    ledgers: names(await store.getLedgers(CO)),
    groups: names(await store.getAccountGroups(CO)),
    types: names(await store.getVoucherTypes(CO)),
    cursors: await Promise.all(ENTITIES.map((entity) => store.getCursor(CO, entity))),
  };
}

const mirrorFrom = (pulls: PullAnswer[], cursor: string): Mirror => {
  const names = (lists: Array<Array<{ id: string; name: string }>>) => new Map(lists.flat().map((r) => [r.id, r.name]));
  return {
    ledgers: names(pulls.map((p) => p.ledgers as MirroredLedger[])),
    groups: names(pulls.map((p) => p.accountGroups)),
    types: names(pulls.map((p) => p.voucherTypes)),
    cursors: ENTITIES.map(() => cursor),
  };
};
const OLD = mirrorFrom([before], "c1");
const NEW = mirrorFrom([before, pulled], "c2");

/** Every record of the mirror at its old or its new version, none lost, none from elsewhere. */
function expectEachRecordOldOrNew(seen: Mirror, run: string): void {
  for (const kind of ["ledgers", "groups", "types"] as const) {
    for (const [id, name] of seen[kind]) {
      expect([OLD[kind].get(id), NEW[kind].get(id)], `${run}: ${kind} ${id}`).toContain(name);
    }
    for (const id of OLD[kind].keys()) expect(seen[kind].has(id), `${run}: ${kind} ${id} kept`).toBe(true);
  }
}

/** The server: everything after "c1", nothing after "c2"; the N-th step may fail. */
function engineFor(store: LocalStore, step: () => void): SyncEngine {
  return new SyncEngine({
    store: () => store,
    events: () => null,
    networkAvailable: () => false,
    pull: async (since) => {
      step();
      return since === "c1" ? pulled : { ledgers: [], accountGroups: [], voucherTypes: [], cursor: "" };
    },
  });
}

interface Backend {
  name: string;
  /** The store, and where to hang the step counter that decides which of its steps fails. */
  make(): { store: LocalStore; countSteps(step: (() => boolean) | null): void };
  /** Whether a failure may leave a mix of old and new records under the old cursor. */
  mixes: boolean;
}

let sqlite: SqliteBridgeStandIn | null = null;
afterEach(() => {
  window.localStorage.clear();
  delete window.hostBridge;
  sqlite?.close();
  sqlite = null;
});

const disk = "disk I/O error";
/** The bridge commands that a fault was injected into, over all runs. */
const faulted = new Set<string>();

const backends: Backend[] = [
  ...(["before it runs", "after it ran"] as const).map((when) => ({
    name: `SqliteStore, a bridge command failing ${when}`,
    mixes: true,
    make() {
      sqlite?.close();
      sqlite = createSqliteBridge();
      const inner = sqlite.bridge;
      let failing: (() => boolean) | null = null;
      window.hostBridge = {
        ...inner,
        invoke: async <T,>(command: string, args?: unknown): Promise<T> => {
          const fail = failing?.() ?? false;
          if (fail) faulted.add(command);
          if (fail && when === "before it runs") throw disk;
          const answer = await inner.invoke<T>(command, args);
          if (fail) throw disk;
          return answer;
        },
      };
      return { store: new SqliteStore(CACHE_DB_URL, CHUNK), countSteps: (step: (() => boolean) | null) => void (failing = step) };
    },
  })),
  {
    name: "BrowserStore, a read or write of browser storage failing",
    mixes: false,
    make() {
      let failing: (() => boolean) | null = null;
      const storage = {
        getItem: (key: string) => {
          if (failing?.()) throw new DOMException(disk);
          return window.localStorage.getItem(key);
        },
        setItem: (key: string, value: string) => {
          if (failing?.()) throw new DOMException("full", "QuotaExceededError");
          window.localStorage.setItem(key, value);
        },
      };
      return { store: new BrowserStore(storage), countSteps: (step: (() => boolean) | null) => void (failing = step) };
    },
  },
];

describe.each(backends)("$name", (backend) => {
  it("never leaves the cursor ahead of the rows, and the next pull completes the mirror", async () => {
    expect(pulled.ledgers.length).toBeGreaterThan(3 * CHUNK);
    let runs = 0;
    for (let n = 1; ; n++) {
      window.localStorage.clear();
      const { store, countSteps } = backend.make();
      await store.applyPull(CO, before);
      let steps = 0;
      let fired = false;
      const step = () => {
        steps += 1;
        if (steps !== n) return false;
        fired = true;
        return true;
      };
      const engine = engineFor(store, () => {
        if (step()) throw new ApiError(503, "UNAVAILABLE", "Try later");
      });
      await engine.start(CO); // offline: sets the company, pulls nothing
      countSteps(step);
      await engine.pull();
      countSteps(null);
      engine.stop();
      const run = `fault at step ${n}`;
      const seen = await mirrorOf(store);
      if (!fired) {
        expect(seen, run).toEqual(NEW);
        break;
      }
      runs += 1;

      const [cursor] = seen.cursors;
      expect(seen.cursors, run).toEqual(ENTITIES.map(() => cursor));
      if (cursor === "c2") expect(seen, run).toEqual(NEW);
      else {
        expect(cursor, run).toBe("c1");
        if (backend.mixes) expectEachRecordOldOrNew(seen, run);
        else expect(seen, run).toEqual(OLD);
      }

      await engine.pull();
      expect(await mirrorOf(store), `${run}, then a healthy pull`).toEqual(NEW);
    }
    expect(runs).toBeGreaterThanOrEqual(backend.mixes ? 7 : 3);
    if (backend.mixes) {
      // The chunks of records went as batches, the cursors as one execute: both were failed.
      expect([...faulted]).toEqual(expect.arrayContaining(["plugin:sql|execute", "plugin:sql|execute_batch"]));
      faulted.clear();
    }
  });
});
