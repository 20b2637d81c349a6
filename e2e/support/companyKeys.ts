// Switching the company from the header's select by keyboard: Tab to it, then arrow keys.
import type { Page } from "playwright-core";

/** Tabs (backwards) to the header's company select and moves it to the named company with arrow keys. */
export async function switchCompanyByKeys(page: Page, name: string): Promise<void> {
  const select = page.getByRole("combobox", { name: "Company" });
  for (let i = 0; i < 80 && !(await select.evaluate((el) => el === document.activeElement)); i++) {
    await page.keyboard.press("Shift+Tab");
    await page.waitForTimeout(30);
  }
  if (!(await select.evaluate((el) => el === document.activeElement))) throw new Error("could not tab to the company select");
  const [current, wanted] = await select.evaluate((el, label) => {
    const s = el as HTMLSelectElement;
    return [s.selectedIndex, [...s.options].findIndex((o) => o.text === label)];
  }, name);
  if (wanted < 0) throw new Error(`no company ${name}`);
  for (let i = 0; i < Math.abs(wanted - current); i++) {
    await page.keyboard.press(wanted > current ? "ArrowDown" : "ArrowUp");
    await page.waitForTimeout(45);
  }
  await page.waitForFunction(
    (label) => {
      const s = document.querySelector<HTMLSelectElement>("header select");
      return s?.options[s.selectedIndex]?.text === label;
    },
    name,
    { timeout: 15000 },
  );
}
