// GST invoices made through the double's API for the print page's tests: the
// parties, supply types, cess and round-off each case needs, and the
// e-invoice and e-way bill routes.
import { call, signIn } from "../../double/test-client";

export interface ApiSession {
  url: string;
  token: string;
  companyId: string;
}

export async function apiSession(url: string): Promise<ApiSession> {
  const s = await signIn(url, "demo@quorvantix.in", "demo1234");
  return { url, token: s.accessToken, companyId: s.companyId! };
}

async function api<T = any>(s: ApiSession, method: string, path: string, body?: unknown): Promise<T> {
  const res = await call(s.url, method, path, { token: s.token, company: s.companyId, body });
  if (res.status >= 300) throw new Error(`${method} ${path}: ${res.status} ${res.text}`);
  return res.json as T;
}

async function ledgerNamed(s: ApiSession, name: string): Promise<{ id: string; groupId: string }> {
  const list = await api(s, "GET", `/v1/ledgers?limit=50&q=${encodeURIComponent(name)}`);
  const hit = list.data.find((l: { name: string }) => l.name === name);
  if (!hit) throw new Error(`no ledger ${name}`);
  return hit;
}

/** A registered customer in the company's own state (27): a sale to it is intra-state, CGST and SGST. */
export async function localCustomerName(url: string): Promise<string> {
  const s = await apiSession(url);
  const list = (await api(s, "GET", "/v1/ledgers?limit=500")).data as Array<{ id: string; name: string }>;
  for (const row of list) {
    if (!/Retail|Traders|Supermart|Solutions|Systems|Distributors/.test(row.name)) continue;
    const ledger = await api(s, "GET", `/v1/ledgers/${row.id}`);
    if (ledger.gstin && ledger.address?.stateCode === "27") return ledger.name as string;
  }
  throw new Error("no registered customer in state 27");
}

export interface InvoiceLine {
  description: string | null;
  hsnSac: string | null;
  quantity: string | null;
  rate: string | null;
  taxableValue: string;
  gstRatePct: string;
  cessRatePct?: string;
}

export interface InvoiceSpec {
  party: string;
  supplyType?: "intra" | "inter";
  placeOfSupply?: string;
  roundOff?: boolean;
  lines: InvoiceLine[];
  reference?: string;
  /** The invoice date (default 2026-11-20). */
  date?: string;
}

/** Posts a GST sales invoice and answers its id and number. */
export async function createInvoice(s: ApiSession, spec: InvoiceSpec): Promise<{ id: string; number: string }> {
  const types = await api(s, "GET", "/v1/voucher-types?limit=100");
  const sales = types.data.find((t: { baseType: string }) => t.baseType === "sales");
  const party = await ledgerNamed(s, spec.party);
  const income = await ledgerNamed(s, "Sales - Goods");
  const v = await api(s, "POST", "/v1/vouchers", {
    voucherTypeId: sales.id,
    date: spec.date ?? "2026-11-20",
    partyLedgerId: party.id,
    reference: spec.reference ?? "PO-9001",
    narration: "Printed in a test",
    gstInvoice: {
      supplyType: spec.supplyType ?? null,
      placeOfSupplyStateCode: spec.placeOfSupply ?? null,
      zeroRated: null,
      roundOff: spec.roundOff ?? false,
      lines: spec.lines.map((l) => ({
        ledgerId: income.id,
        stockItemId: null,
        batchId: null,
        discount: "0.00",
        cessRatePct: "0.00",
        costCentreId: null,
        costAllocations: null,
        ...l,
      })),
    },
  });
  return { id: v.id, number: v.number };
}

/** Adds a party without a GSTIN under the same group as an existing debtor. */
export async function createUnregisteredParty(s: ApiSession, name: string): Promise<void> {
  const debtor = await ledgerNamed(s, "Charminar Computers");
  await api(s, "POST", "/v1/ledgers", {
    name,
    groupId: debtor.groupId,
    openingBalance: "0.00",
    openingDrCr: "dr",
    gstin: null,
    address: { line1: "Shop 3, Station Road", line2: null, city: "Nashik", state: "Maharashtra", pincode: "422001" },
  });
}

export async function generateEinvoice(s: ApiSession, id: string): Promise<void> {
  await api(s, "POST", `/v1/vouchers/${id}/einvoice`);
}

export async function generateEway(s: ApiSession, id: string, body: object): Promise<void> {
  await api(s, "POST", `/v1/vouchers/${id}/eway`, body);
}

export async function cancelEinvoice(s: ApiSession, id: string): Promise<void> {
  await api(s, "POST", `/v1/vouchers/${id}/einvoice/cancel`, { reason: "Wrong entry" });
}

export async function printData(s: ApiSession, id: string): Promise<any> {
  return api(s, "GET", `/v1/vouchers/${id}/print`);
}

export async function patchCompany(s: ApiSession, body: object): Promise<void> {
  await api(s, "PATCH", `/v1/companies/${s.companyId}`, body);
}

/** The server's PDF bytes of a copy, asked directly. */
export async function pdfBytes(s: ApiSession, id: string, copy: string): Promise<Buffer> {
  const res = await fetch(`${s.url}/v1/vouchers/${id}/pdf?copy=${copy}`, {
    headers: { Authorization: `Bearer ${s.token}`, "X-Company-Id": s.companyId },
  });
  return Buffer.from(await res.arrayBuffer());
}

/** `n` goods lines of 18 % GST with a little of everything. */
export function goodsLines(n: number, withCess = false): InvoiceLine[] {
  return Array.from({ length: n }, (_, i) => ({
    description: `Item ${String(i + 1).padStart(3, "0")} steel rack`,
    hsnSac: i % 2 ? "9403" : "7308",
    quantity: `${(i % 5) + 1}.0000`,
    rate: `${1000 + i * 37}.5000`,
    taxableValue: (((i % 5) + 1) * (1000 + i * 37.5)).toFixed(2),
    gstRatePct: "18.00",
    cessRatePct: withCess && i === 0 ? "1.00" : "0.00",
  }));
}
