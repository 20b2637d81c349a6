// Every operation of the double, in one route table.

import type { Routes } from "../context";
import { registerAccounts } from "./accounts";
import { registerAuth } from "./auth";
import { registerExchange } from "./exchange";
import { registerMasters } from "./masters";
import { openApiDocument } from "./openapi";
import { registerReports } from "./reports";
import { registerVouchers } from "./vouchers";

export function registerRoutes(r: Routes): void {
  registerAuth(r);
  registerAccounts(r);
  registerVouchers(r);
  registerMasters(r);
  registerReports(r);
  registerExchange(r);
  r.add("GET", "/v1/openapi.json", "anonymous", "This description of the interface", () => openApiDocument(r));
}
