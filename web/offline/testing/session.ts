// Signing in through the application's own client, for tests and benchmarks
// that run the offline subsystem against the API double: in Vitest, in a
// Chromium page and in the desktop host's page alike.
import { authApi, ledgersApi, localSettings, requiresTenantSelection, voucherTypesApi } from "@/api";

export interface SignedIn {
  accessToken: string;
  /** The user's first company, also stored as the chosen one. */
  companyId: string;
}

/** Signs a user of one firm in at `apiUrl`, stores the tokens and chooses the first company. */
export async function signInThroughClient(apiUrl: string, email: string, password: string): Promise<SignedIn> {
  localSettings.setApiUrl(apiUrl);
  const tokens = await authApi.login(email, password);
  if (requiresTenantSelection(tokens)) throw new Error(`${email} belongs to more than one firm`);
  localSettings.setTokens(tokens.accessToken, tokens.refreshToken);
  const companyId = (await authApi.me()).companies[0].id;
  localSettings.setCompanyId(companyId);
  return { accessToken: tokens.accessToken, companyId };
}

/**
 * A maker of balanced payment voucher bodies for the signed-in company: a
 * non-cash, non-bank ledger debited and cash credited.
 */
export async function paymentBodies(): Promise<(amount: string, narration: string) => Record<string, unknown>> {
  const [payment] = (await voucherTypesApi.list("payment")).data;
  const ledgers = (await ledgersApi.list({ limit: 200 })).data;
  const cash = ledgers.find((l) => /cash/i.test(l.name))!;
  const other = ledgers.find((l) => l.id !== cash.id && !/cash|bank/i.test(l.name))!;
  return (amount, narration) => ({
    voucherTypeId: payment.id,
    date: "2026-06-15",
    number: null,
    narration,
    partyLedgerId: null,
    reference: null,
    status: "active",
    entries: [
      { ledgerId: other.id, amount, drCr: "dr", narration: null, costCentreId: null, costAllocations: null },
      { ledgerId: cash.id, amount, drCr: "cr", narration: null, costCentreId: null, costAllocations: null },
    ],
  });
}
