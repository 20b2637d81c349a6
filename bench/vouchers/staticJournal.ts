// The floor of the journal's two steps: a static copy of the typed journal (its markup and styles
// as the screen left them, no application script), served from the same origin, in which a small
// script makes by hand the document changes each step must make and nothing else:
//   ledger choice   the open list goes, the box shows the ledger, an empty row is appended,
//                   the focus moves (zero-delay timer) to the row's amount box
//   amount commit   the box shows the formatted amount, the totals and the cost-centre panel
//                   take it, the focus moves to the next row's picker and then its list of hits opens
// What the browser spends on these (style, layout, the focus move, the nodes made and dropped)
// is the part of a step that no change of the screen's script can take away.
import type { BrowserContext, CDPSession, Page } from "playwright-core";
import { measure, type Cost } from "../support/mainThread";

export interface StaticJournal {
  /** Enter on the open list of the last row's picker; its cost over the window. */
  choice: (windowMs: number) => Promise<Cost>;
  /** Enter in the last row's amount box; its cost over the window. */
  commit: (windowMs: number) => Promise<Cost>;
  idle: (windowMs: number) => Promise<Cost>;
  close: () => Promise<void>;
}

export interface JournalSnapshot {
  html: string;
  origin: string;
}

/** The journal as shown (focus in the trailing row's picker, its list open), without its script. */
export async function snapshotJournal(screen: Page): Promise<JournalSnapshot> {
  const html = await screen.evaluate(() => {
    const copy = document.documentElement.cloneNode(true) as HTMLElement;
    copy.querySelectorAll("script").forEach((s) => s.remove());
    return `<!doctype html>${copy.outerHTML}`;
  });
  return { html, origin: new URL(screen.url()).origin };
}

/** Opens the snapshot in a page of its own, from the same origin (so the same styles load). */
export async function openStaticJournal(context: BrowserContext, { html, origin }: JournalSnapshot): Promise<StaticJournal> {
  const page = await context.newPage();
  await page.route(`${origin}/__static-journal`, (route) => route.fulfill({ contentType: "text/html", body: html }));
  await page.goto(`${origin}/__static-journal`);
  await page.evaluate(INSTALL);
  const cdp: CDPSession = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const step = (windowMs: number) =>
    measure(cdp, async () => {
      await page.keyboard.press("Enter");
      await page.waitForTimeout(windowMs);
    });
  return {
    choice: step,
    commit: step,
    idle: (windowMs) => measure(cdp, () => page.waitForTimeout(windowMs)),
    close: () => page.close(),
  };
}

// Runs in the copy (as source text, so that nothing of the bench's own build leaks into it): the
// Enter key of the trailing row's picker and amount box, by hand.
const INSTALL = `(() => {
  const grid = document.querySelector("[data-entry-grid]");
  const rows = () => [...grid.querySelectorAll("[data-row-id]")];
  const openList = document.querySelector('[role="listbox"]');
  const listTemplate = openList.cloneNode(true);
  openList.remove();
  const last = rows()[rows().length - 1];
  const emptyRow = last.cloneNode(true);
  const panelLine = document.querySelector('[aria-label="Cost-centre allocation"] li');
  let count = rows().length;
  let total = 0;
  const picker = (row) => row.querySelector('[role="combobox"]');
  const amount = (row) => row.querySelector("[data-amount-input]");
  const focusNextTick = (element) => setTimeout(() => element.focus(), 0);
  const putList = (row) => {
    const list = listTemplate.cloneNode(true);
    picker(row).setAttribute("aria-expanded", "true");
    picker(row).parentElement.append(list);
  };
  putList(last);
  picker(last).focus();
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    const target = event.target;
    const row = target.closest("[data-row-id]");
    event.preventDefault();
    if (target.getAttribute("role") === "combobox") {
      row.querySelector('[role="listbox"]')?.remove();
      target.setAttribute("aria-expanded", "false");
      target.value = "Rent";
      count += 1;
      const added = emptyRow.cloneNode(true);
      added.dataset.rowId = "static-" + count;
      added.querySelector("span").textContent = String(count);
      picker(added).setAttribute("aria-label", "Ledger of row " + count);
      amount(added).setAttribute("aria-label", "Debit of row " + count);
      row.after(added);
      focusNextTick(amount(row));
      return;
    }
    setTimeout(() => {
      total += 1000;
      target.value = "1,000.00";
      const figure = total.toLocaleString("en-IN") + ".00";
      grid.querySelectorAll("[data-total]").forEach((cell) => {
        cell.textContent = figure;
      });
      if (panelLine) panelLine.parentElement.append(panelLine.cloneNode(true));
      // The focus first and then the list, as on the screen (whose picker draws its list on the focus):
      // a list put in before would be laid out inside the focus call, where the screen's never is.
      const next = row.nextElementSibling;
      next.querySelector('[role="combobox"]').focus();
      putList(next);
    }, 0);
  });
})()`;
