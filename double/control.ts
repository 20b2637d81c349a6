// Client of the double's control endpoints, usable from any test over HTTP:
//   const control = new DoubleControl("http://127.0.0.1:9250");
//   await control.fault("POST /v1/vouchers", { drop: true, times: 1 });

import type { Fault, FaultSpec, LogEntry } from "./faults";

export type { Fault, FaultSpec, LogEntry } from "./faults";

export interface SeedInfo {
  demo: { email: string; password: string };
  users: {
    email: string;
    password: string;
    name: string;
    id: string | null;
    memberships: { tenantId: string; role: string; effectivePermissions: string[] | null }[];
  }[];
  tenants: { id: string; name: string; companies: { id: string; name: string }[] }[];
}

export class DoubleControl {
  constructor(readonly url: string) {}

  private async call<T>(method: string, path: string, body?: unknown): Promise<T> {
    const res = await fetch(`${this.url.replace(/\/+$/, "")}/__control${path}`, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    const json = text ? JSON.parse(text) : null;
    if (!res.ok) throw new Error(`control ${method} ${path}: ${res.status} ${text}`);
    return json as T;
  }

  /** Requests seen under /v1 and /health, oldest first (ids after `since` only, when given). */
  async log(since = 0): Promise<LogEntry[]> {
    return (await this.call<{ data: LogEntry[] }>("GET", `/log?since=${since}`)).data;
  }

  async clearLog(): Promise<void> {
    await this.call("DELETE", "/log");
  }

  /**
   * Injects a fault for requests matching `route`: "METHOD /path" or "/path" (any method but
   * OPTIONS). In the path "*" (or ":name") stands for one segment and "**" for any rest.
   */
  async fault(route: string, spec: FaultSpec): Promise<Fault> {
    return this.call<Fault>("POST", "/faults", { route, ...spec });
  }

  /** Lets every request waiting out a `delayMs` go on at once; answers how many there were. */
  async hurry(): Promise<number> {
    return (await this.call<{ hurried: number }>("POST", "/faults/hurry")).hurried;
  }

  async faults(): Promise<Fault[]> {
    return (await this.call<{ data: Fault[] }>("GET", "/faults")).data;
  }

  async clearFaults(): Promise<void> {
    await this.call("DELETE", "/faults");
  }

  /**
   * Down switch: while down, every /v1 and /health request gets its connection dropped
   * (mode "drop", the default) or a 503 envelope "SERVICE_UNAVAILABLE" (mode "503").
   */
  async down(on: boolean, mode: "drop" | "503" = "drop"): Promise<void> {
    await this.call("POST", "/down", { down: on, mode });
  }

  /**
   * Whether a repeated voucher clientId answers the first voucher (on after every reset). Off,
   * each post makes a new voucher, so a test sees every duplicate the client sends.
   */
  async dedupe(on: boolean): Promise<void> {
    await this.call("POST", "/dedupe", { on });
  }

  /** Back to the seed: data, tokens, faults, log, down switch and token lifetime. */
  async reset(): Promise<void> {
    await this.call("POST", "/reset");
  }

  /** Lifetime of access tokens issued from now on. */
  async setTokenTtl(seconds: number): Promise<void> {
    await this.call("POST", "/token-ttl", { seconds });
  }

  /** Makes every access token issued so far expired (refresh tokens stay good). */
  async expireTokens(): Promise<void> {
    await this.call("POST", "/expire-tokens");
  }

  /** Adds `count` ledgers to a company (the first seeded company by default). */
  async bulkLedgers(count: number, companyId?: string, prefix?: string): Promise<number> {
    return (await this.call<{ created: number }>("POST", "/bulk-ledgers", { count, companyId, prefix })).created;
  }

  /** Adds `count` nodes, `depth` levels deep under `tops` top nodes, to a tree master ("cost-centres", …). */
  async bulkTreeNodes(
    tree: string,
    opts: { count: number; depth: number; tops?: number; companyId?: string; prefix?: string },
  ): Promise<number> {
    return (await this.call<{ created: number }>("POST", "/bulk-tree-nodes", { tree, ...opts })).created;
  }

  /**
   * Adds `count` balanced journals to a company, each over a ledger of its own ("Bulk Expense …"),
   * all credited to "Bulk Clearing" and allocated to the cost centre "Bulk Centre".
   */
  async bulkVouchers(companyId: string, count: number): Promise<{ created: number; clearingLedgerId: string; costCentreId: string }> {
    return this.call("POST", "/bulk-vouchers", { companyId, count });
  }

  /** Adds `count` stock items with opening stock to a company (the first seeded company by default). */
  async bulkStockItems(count: number, companyId?: string, prefix?: string): Promise<number> {
    return (await this.call<{ created: number }>("POST", "/bulk-stock-items", { count, companyId, prefix })).created;
  }

  /** Adds `count` GST sales invoices of services to registered customers (a large GSTR-1). */
  async bulkGstSales(count: number, companyId?: string): Promise<{ created: number }> {
    return this.call("POST", "/bulk-gst-sales", { companyId, count });
  }

  /** Seeded users, firms and company ids. */
  async seed(): Promise<SeedInfo> {
    return this.call<SeedInfo>("GET", "/seed");
  }
}
