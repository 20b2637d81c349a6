// One harness per test file: started before its tests, the browser contexts closed
// and the double reset after each test, everything stopped at the end.
import { afterAll, afterEach, beforeAll } from "vitest";
import { Harness } from "./harness";

export function harnessForFile(): () => Harness {
  let h: Harness | undefined;
  beforeAll(async () => {
    h = await Harness.start();
  });
  afterEach(async () => {
    await h?.closeContexts();
    await h?.double.control.reset();
  });
  afterAll(async () => {
    await h?.stop();
  });
  return () => {
    if (!h) throw new Error("the harness has not started");
    return h;
  };
}
