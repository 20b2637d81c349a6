import { startHost } from "./e2e/host/hostDriver";
const host = await startHost({});
try {
  const r = await host.send("eval", { script: `
    const now = () => window.hostTestClock() / 1000;
    const recs = [];
    for (let i = 0; i < 500; i++) recs.push({ createdAt: "2026-04-01T10:00:00Z", gstin: "27AAPFU0939F1ZV", groupId: "group-sundry-debtors", id: "ledger-" + i, name: "Sharma Traders " + i, openingBalance: "123.50", openingDrCr: "dr", stateCode: "27" });
    const rows8 = recs.map((l) => ["company-1", l.id, l.name, l.groupId, l.openingBalance, l.openingDrCr, l.createdAt, JSON.stringify(l)]);
    const rows2 = recs.map((l) => ["company-1", JSON.stringify(l)]);
    const text = JSON.stringify(recs);
    const out = {};
    const loop = async (name, f) => { const t = now(); for (let k = 0; k < 20; k++) await f(); out[name] = ((out[name] ?? 0) + (now() - t) / 20); };
    for (let rep = 0; rep < 3; rep++) {
    await loop("noop empty", () => window.hostBridge.invoke("plugin:app|version"));
    await loop("rows of 8", () => window.hostBridge.invoke("plugin:app|version", { db: "x", query: "", rows: rows8 }));
    await loop("rows of 2", () => window.hostBridge.invoke("plugin:app|version", { db: "x", query: "", rows: rows2 }));
    await loop("one string", () => window.hostBridge.invoke("plugin:app|version", { db: "x", query: "", values: ["company-1", text] }));
    }
    out.bytes8 = JSON.stringify(rows8).length; out.bytes2 = JSON.stringify(rows2).length; out.bytes1 = JSON.stringify(text).length;
    return out;` }, 120000);
  console.log(r);
} finally { await host.stop(); }
