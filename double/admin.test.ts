// @vitest-environment node
import { describe, expect, it } from "vitest";
import { call, doubleSuite, signIn } from "./test-client";

const d = doubleSuite({ signedIn: true });
const { api } = d;

const b64 = (xml: string) => Buffer.from(xml, "utf8").toString("base64");
const tally = (xml: string, dryRun: boolean, onUnbalanced = "skip") => api("POST", "/v1/imports/tally", { dryRun, onUnbalanced, xmlBase64: b64(xml) });
type Counts = Record<string, { created: number; matched: number; skipped: number }>;
const triples = (counts: Counts) => Object.fromEntries(Object.entries(counts).map(([k, c]) => [k, [c.created, c.matched, c.skipped]]));

describe("administration needs its permissions", () => {
  it("refuses a member without settings:manage, users:manage, export:run or imports:run with 403 FORBIDDEN", async () => {
    // The restricted accountant holds export:run and imports:run but neither settings:manage nor users:manage;
    // the data-entry clerk holds none of the four.
    const restricted = await signIn(d.url, "restricted@quorvantix.in", "restricted1234");
    const clerk = await signIn(d.url, "dataentry@quorvantix.in", "dataentry1234");
    const as = (s: typeof clerk) => (method: string, path: string, body?: unknown) =>
      call(d.url, method, path, { token: s.accessToken, company: s.companyId!, body });
    const importBody = { dryRun: true, onUnbalanced: "skip", xmlBase64: b64("<ENVELOPE></ENVELOPE>") };
    const cases: [typeof clerk, string, string, unknown, number][] = [
      [restricted, "PATCH", `/v1/companies/${restricted.companyId}`, { name: "Nope" }, 403],
      [restricted, "GET", "/v1/tenant/members", undefined, 403],
      [restricted, "GET", "/v1/tenant/invites", undefined, 403],
      [restricted, "POST", "/v1/tenant/invites", { email: "x@y.in", role: "auditor" }, 403],
      [restricted, "DELETE", "/v1/tenant/invites/anything", undefined, 403],
      [restricted, "PATCH", "/v1/tenant/members/anything", { role: "admin" }, 403],
      [restricted, "GET", "/v1/export/full", undefined, 200],
      [restricted, "POST", "/v1/imports/tally", importBody, 200],
      [clerk, "GET", "/v1/export/full", undefined, 403],
      [clerk, "POST", "/v1/imports/tally", importBody, 403],
      [clerk, "GET", `/v1/companies/${clerk.companyId}`, undefined, 200],
    ];
    for (const [who, method, path, body, status] of cases) {
      const r = await as(who)(method, path, body);
      expect([method, path, r.status, r.status === 403 ? r.json.error.code : "-"]).toEqual([method, path, status, status === 403 ? "FORBIDDEN" : "-"]);
      if (status === 403) expect(r.json.error.message).toMatch(/^You do not have permission to /);
    }
    // The owner passes every one of them.
    expect((await api("GET", "/v1/tenant/members")).status).toBe(200);
    expect((await api("PATCH", `/v1/companies/${d.company}`, { name: "Kaveri Traders" })).status).toBe(200);
  });
});

describe("the import", () => {
  it.each([
    ["no closing ENVELOPE", "<ENVELOPE><BODY><LEDGER NAME=\"A\"><PARENT>Sundry Debtors</PARENT></LEDGER>", /incomplete/],
    ["cut inside the closing tag", "<ENVELOPE><BODY></BODY></ENVEL", /incomplete/],
    ["no ENVELOPE at all", "<html><body>hello</body></html>", /no ENVELOPE/],
  ])("refuses %s with 422 INVALID_XML and writes nothing", async (_name, xml, message) => {
    for (const dryRun of [true, false]) {
      const r = await tally(xml, dryRun);
      expect([r.status, r.json.error.code]).toEqual([422, "INVALID_XML"]);
      expect(r.json.error.message).toMatch(message);
    }
    expect((await api("GET", "/v1/ledgers?q=A&limit=100")).json.data.some((l: { name: string }) => l.name === "A")).toBe(false);
  });

  it("counts in the dry run exactly what the import then does", async () => {
    const xml = `<?xml version="1.0"?>
<ENVELOPE><BODY><TALLYMESSAGE>
  <GROUP NAME="Branch Offices"><PARENT>Current Liabilities</PARENT></GROUP>
  <GROUP NAME="Pune Branch"><PARENT>Branch Offices</PARENT></GROUP>
  <GROUP NAME="Orphans"><PARENT>No Such Group</PARENT></GROUP>
  <GROUP NAME="Lower Case Parent"><PARENT>branch offices</PARENT></GROUP>
  <GROUP NAME="Top Level"></GROUP>
  <LEDGER NAME="Pune Rent"><PARENT>Pune Branch</PARENT></LEDGER>
  <LEDGER NAME="Orphan Ledger"><PARENT>Orphans</PARENT></LEDGER>
  <UNIT NAME="Crate"></UNIT><UNIT NAME="crate"></UNIT>
  <STOCKITEM NAME="Carton"><BASEUNITS>Crate</BASEUNITS></STOCKITEM><STOCKITEM NAME="carton"></STOCKITEM>
  <VOUCHER VCHTYPE="Journal"><DATE>20261201</DATE><VOUCHERNUMBER>J-9</VOUCHERNUMBER>
    <ALLLEDGERENTRIES.LIST><LEDGERNAME>Pune Rent</LEDGERNAME><AMOUNT>-100.00</AMOUNT></ALLLEDGERENTRIES.LIST>
    <ALLLEDGERENTRIES.LIST><LEDGERNAME>Cash</LEDGERNAME><AMOUNT>100.00</AMOUNT></ALLLEDGERENTRIES.LIST>
  </VOUCHER>
  <VOUCHER VCHTYPE="Journal"><DATE>20261201</DATE><VOUCHERNUMBER>J-9</VOUCHERNUMBER>
    <ALLLEDGERENTRIES.LIST><LEDGERNAME>Pune Rent</LEDGERNAME><AMOUNT>-100.00</AMOUNT></ALLLEDGERENTRIES.LIST>
    <ALLLEDGERENTRIES.LIST><LEDGERNAME>Cash</LEDGERNAME><AMOUNT>100.00</AMOUNT></ALLLEDGERENTRIES.LIST>
  </VOUCHER>
  <VOUCHER VCHTYPE="Journal"><DATE>20261202</DATE><VOUCHERNUMBER>J-10</VOUCHERNUMBER>
    <ALLLEDGERENTRIES.LIST><LEDGERNAME>pune rent</LEDGERNAME><AMOUNT>-5.00</AMOUNT></ALLLEDGERENTRIES.LIST>
    <ALLLEDGERENTRIES.LIST><LEDGERNAME>Cash</LEDGERNAME><AMOUNT>5.00</AMOUNT></ALLLEDGERENTRIES.LIST>
  </VOUCHER>
</TALLYMESSAGE></BODY></ENVELOPE>`;
    const dry = (await tally(xml, true)).json;
    const real = (await tally(xml, false)).json;
    expect(triples(dry.counts)).toEqual(triples(real.counts));
    expect(triples(real.counts)).toEqual({ groups: [2, 0, 3], ledgers: [1, 0, 1], units: [1, 1, 0], stockItems: [1, 1, 0], vouchers: [1, 1, 1] });
    const actions = (r: { issues: { kind: string; name: string | null; ref: string | null; action: string }[] }) =>
      r.issues.map((i) => `${i.kind}:${i.name ?? i.ref}:${i.action}`);
    expect(actions(dry)).toEqual(actions(real));
  });
});
