// The demo owner on the API double, for the offline subsystem's tests over real HTTP: each test
// starts from the seed, with empty browser storage and the owner signed in through the
// application's own client.
import { afterAll, beforeAll, beforeEach } from "vitest";
import { startDouble, type RunningDouble } from "../../../double/server";
import { paymentBodies, signInThroughClient } from "./session";

export interface DemoOnDouble {
  email: string;
  password: string;
  companyId: string;
  /** A balanced payment body of the amount, narrated "Outbox <amount>". */
  voucherBody: (amount: string) => Record<string, unknown>;
}

/** Puts the double back to its seed (its clientId de-duplication off when asked) and signs the demo owner in afresh. */
export async function demoOnFreshDouble(double: RunningDouble, { dedupe = true } = {}): Promise<DemoOnDouble> {
  await double.control.reset();
  if (!dedupe) await double.control.dedupe(false);
  window.localStorage.clear();
  const { email, password } = (await double.control.seed()).demo;
  const { companyId } = await signInThroughClient(double.url, email, password);
  const payment = await paymentBodies();
  return { email, password, companyId, voucherBody: (amount) => payment(amount, `Outbox ${amount}`) };
}

/**
 * The API double for a group of tests: started once, put back to its seed with
 * the demo owner signed in and its log cleared before each test, closed after
 * the last. Call inside the group; read the double and the demo in the tests.
 */
export function freshDemoDoubleEachTest(): { double: () => RunningDouble; demo: () => DemoOnDouble } {
  let double: RunningDouble | null = null;
  let demo: DemoOnDouble | null = null;
  beforeAll(async () => void (double = await startDouble({ port: 0 })));
  afterAll(() => double?.close());
  beforeEach(async () => {
    demo = await demoOnFreshDouble(double!);
    await double!.control.clearLog();
  });
  return { double: () => double!, demo: () => demo! };
}
