// @vitest-environment node
import { describe, expect, it } from "vitest";
import { call, doubleSuite, signIn } from "./test-client";
import { DEMO_EMAIL, DEMO_PASSWORD } from "./seed";

const d = doubleSuite({ fresh: false });

// Bodies of the wrong shape, and members of the wrong kind, for every writing operation.
const WEIRD = [null, 0, -1, 1.5, "", "x", true, [], {}, [null], { a: 1 }, "9999999999999999999.999"];
const MEMBERS = [
  "name", "email", "password", "tenantId", "refreshToken", "role", "parentId", "groupId", "openingBalance", "openingDrCr",
  "voucherTypeId", "date", "status", "entries", "gstInvoice", "tds", "forex", "clientId", "number", "partyLedgerId",
  "code", "nature", "sectionType", "ratePct", "thresholdSingle", "decimalPlaces", "isActive", "symbol", "isCompound",
  "baseUnitId", "conversion", "financialYearId", "targetType", "targetId", "period", "scenario", "amount", "drCr",
  "stockItemId", "mfgDate", "expiryDate", "rateDate", "rate", "dryRun", "onUnbalanced", "xmlBase64", "gstin", "stateCode",
  "address", "bankDetails", "fyStart", "valuationMethod", "openingQty", "reorderLevel", "isBatchTracked",
];

describe("the double under malformed input", () => {
  it("answers every writing operation with an envelope or a success, never a server error", async () => {
    const s = await signIn(d.url, DEMO_EMAIL, DEMO_PASSWORD);
    const spec = (await call(d.url, "GET", "/v1/openapi.json")).json;
    const anyVoucher = (await call(d.url, "GET", "/v1/vouchers?limit=1", { token: s.accessToken, company: s.companyId })).json.data[0].id;
    const failures: string[] = [];
    let sent = 0;
    for (const [template, ops] of Object.entries(spec.paths as Record<string, Record<string, unknown>>)) {
      for (const method of Object.keys(ops)) {
        if (method === "get" || template.startsWith("/v1/auth/logout")) continue;
        const paths = template.includes("{") ? [template.replace(/\{id\}/g, anyVoucher).replace(/\{[^}]+\}/g, "x")] : [template];
        const bodies: unknown[] = [...WEIRD];
        MEMBERS.forEach((m, i) => bodies.push({ [m]: [7, [{}], { x: [] }, "??"][i % 4] }));
        for (const path of paths) {
          // One operation's bodies go out together; the double answers each on its own.
          await Promise.all(
            bodies.map(async (body) => {
              sent += 1;
              const res = await call(d.url, method.toUpperCase(), path, { token: s.accessToken, company: s.companyId, body });
              const ok = res.status < 300 || (res.status < 500 && typeof res.json?.error?.code === "string");
              if (!ok) failures.push(`${method.toUpperCase()} ${path} ${JSON.stringify(body)} -> ${res.status} ${res.text.slice(0, 120)}`);
            }),
          );
        }
      }
    }
    expect(failures).toEqual([]);
    expect(sent).toBeGreaterThan(3000);
    expect((await call(d.url, "GET", "/health")).status).toBe(200);
  }, 120_000);
});
