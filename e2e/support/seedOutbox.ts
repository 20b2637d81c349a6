// Builds outbox records for the browser-storage local store, so that a test can
// start the application with vouchers already waiting to be sent.
import type { BrowserStoreDocument, OutboxRecord } from "@/offline";
import { outboxRecord } from "@/offline/testing/records";

export interface SeedSession {
  accessToken: string;
  companyId: string;
}

async function call<T>(url: string, init: RequestInit & { token?: string; companyId?: string } = {}): Promise<T> {
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  if (init.token) headers.Authorization = `Bearer ${init.token}`;
  if (init.companyId) headers["X-Company-Id"] = init.companyId;
  const res = await fetch(url, { ...init, headers });
  if (!res.ok) throw new Error(`${init.method ?? "GET"} ${url}: ${res.status} ${await res.text()}`);
  return (await res.json()) as T;
}

/** A balanced payment voucher body for the given user's first company, or the one at `companyAt` (Cash → first expense ledger). */
export async function paymentVoucherBody(apiUrl: string, email: string, password: string, amount = "500.00", companyAt = 0) {
  const tokens = await call<{ accessToken: string }>(`${apiUrl}/v1/auth/login`, {
    method: "POST",
    body: JSON.stringify({ email, password, tenantId: null }),
  });
  const me = await call<{ companies: { id: string }[] }>(`${apiUrl}/v1/auth/me`, { token: tokens.accessToken });
  const companyId = me.companies[companyAt].id;
  const opts = { token: tokens.accessToken, companyId };
  const types = await call<{ data: { id: string; baseType: string }[] }>(`${apiUrl}/v1/voucher-types?limit=100`, opts);
  const ledgers = await call<{ data: { id: string; name: string }[] }>(`${apiUrl}/v1/ledgers?limit=100&sort=name`, opts);
  const cash = ledgers.data.find((l) => l.name === "Cash") ?? ledgers.data[0];
  const other = ledgers.data.find((l) => l.id !== cash.id)!;
  return {
    companyId,
    body: {
      voucherTypeId: types.data.find((t) => t.baseType === "payment")!.id,
      date: new Date().toISOString().slice(0, 10),
      narration: "Queued in an end-to-end test",
      status: "active",
      entries: [
        { ledgerId: other.id, amount, drCr: "dr" },
        { ledgerId: cash.id, amount, drCr: "cr" },
      ],
    },
  };
}

let counter = 0;

/** One "pending" outbox record of a company, as the sync engine stores it; `origin` is its server's. */
export function pendingRecord(
  companyId: string,
  label: string,
  body: Record<string, unknown>,
  createdAt?: string,
  origin: string | null = null,
): OutboxRecord {
  counter += 1;
  const clientId = `00000000-0000-4000-8000-${String(counter).padStart(12, "0")}`;
  const at = createdAt ?? new Date(Date.UTC(2026, 0, 1, 0, 0, counter)).toISOString();
  return outboxRecord({ clientId, companyId, label, payload: JSON.stringify({ ...body, clientId }), createdAt: at, updatedAt: at, origin });
}

/** The browser-storage value of the local store holding these outbox records. */
export function localStoreValue(records: OutboxRecord[]): string {
  const doc: BrowserStoreDocument = { outbox: records, ledgers: {}, groups: {}, vtypes: {}, cursor: {} };
  return JSON.stringify(doc);
}
