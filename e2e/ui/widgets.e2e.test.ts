// Every widget of the UI kit in both themes, in Chromium: screenshots under
// test-results/ui/ (to be looked at), plus the style sheet's checks that only a
// real browser can make: theme tokens, fonts, shadows, tabular figures, reduced motion.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { mkdtemp, mkdir, readFile, readdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../support/browser";
import { serveDist, type StaticServer } from "../support/staticServer";
import { buildGallery } from "./buildGallery";

const SHOTS = fileURLToPath(new URL("../../test-results/ui/", import.meta.url));

let browser: Browser;
let server: StaticServer;
let outDir: string;
const requested: string[] = [];

beforeAll(async () => {
  outDir = await mkdtemp(join(tmpdir(), "qv-ui-gallery-"));
  await buildGallery(outDir);
  server = await serveDist(outDir);
  browser = await launchChromium();
  await mkdir(SHOTS, { recursive: true });
}, 120_000);

afterAll(async () => {
  await browser?.close();
  await server?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

async function open(query: string): Promise<Page> {
  const page = await browser.newPage({ viewport: { width: 1280, height: 1100 } });
  page.on("request", (request) => requested.push(request.url()));
  await page.goto(`${server.url}/index.html${query}`);
  await page.getByText("Voucher 42 saved").waitFor();
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
  return page;
}

const token = (page: Page, name: string) =>
  page.evaluate((n) => getComputedStyle(document.documentElement).getPropertyValue(n).trim(), name);

describe("UI kit in Chromium", () => {
  for (const theme of ["light", "dark"] as const) {
    it(`renders every widget in the ${theme} theme`, async () => {
      const page = await open(`?theme=${theme}`);
      await page.screenshot({ path: join(SHOTS, `widgets-${theme}.png`), fullPage: true });

      // A pop-over or toast casts a faint dark shadow in both themes.
      const toastShadow = await page
        .getByText("Voucher 42 saved")
        .evaluate((el) => getComputedStyle(el.parentElement!).boxShadow);
      expect(toastShadow).toContain("rgba(0, 0, 0, 0.12)");

      // The rupee sign comes from Inter's latin-ext subset, bundled with the page.
      const rupeeFont = await page.evaluate(() => document.fonts.check('14px "Inter Variable"', "₹"));
      expect(rupeeFont).toBe(true);

      await page.close();

      const dialog = await open(`?theme=${theme}&dialog=1`);
      await dialog.getByRole("dialog").waitFor();
      await dialog.screenshot({ path: join(SHOTS, `dialog-${theme}.png`) });
      // The veil lies above everything else, the function-key bar and the toasts included.
      const covered = await dialog.evaluate(() =>
        ["Voucher 42 saved", "Payment"].map((text) => {
          const el = Array.from(document.querySelectorAll("span")).find((span) => span.textContent === text)!;
          const box = el.getBoundingClientRect();
          const top = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
          return top?.hasAttribute("data-dialog-overlay") ?? false;
        }),
      );
      expect(covered).toEqual([true, true]);
      const dialogShadow = await dialog.getByRole("dialog").evaluate((el) => getComputedStyle(el).boxShadow);
      expect(dialogShadow).toContain("rgba(0, 0, 0, 0.25)");
      await dialog.keyboard.press("Escape");
      expect(await dialog.getByRole("dialog").count()).toBe(0);
      await dialog.close();
    });
  }

  it("switches every token with the root class, without a reload", async () => {
    const page = await open("");
    const light = { "--background": "210 20% 98%", "--primary": "224 76% 40%", "--focus-row": "222 60% 92%" };
    const dark = { "--background": "224 32% 8%", "--primary": "220 85% 62%", "--focus-row": "223 45% 20%" };
    for (const [name, value] of Object.entries(light)) expect(await token(page, name)).toBe(value);
    await page.evaluate(() => document.documentElement.classList.add("dark"));
    for (const [name, value] of Object.entries(dark)) expect(await token(page, name)).toBe(value);
    await page.evaluate(() => document.documentElement.classList.remove("dark"));
    for (const [name, value] of Object.entries(light)) expect(await token(page, name)).toBe(value);
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe("rgb(249, 250, 251)");
    await page.close();
  });

  it("lines up tabular figures and loads the monospace font", async () => {
    const page = await open("");
    const points = await page.getByTestId("figures").evaluate((box) =>
      Array.from(box.children).map((span) => {
        const range = document.createRange();
        const text = span.firstChild!;
        const dot = text.textContent!.indexOf(".");
        range.setStart(text, dot);
        range.setEnd(text, dot + 1);
        return Math.round(range.getBoundingClientRect().left * 10) / 10;
      }),
    );
    expect(new Set(points).size).toBe(1);
    expect(await page.evaluate(() => document.fonts.check('13px "JetBrains Mono Variable"', "1,234.50"))).toBe(true);
    await page.close();
  });

  it("stops the pulse and turns when reduced motion is asked for", async () => {
    const page = await browser.newPage();
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.goto(`${server.url}/index.html`);
    const timing = await page.locator(".animate-pulse").evaluate((el) => {
      const style = getComputedStyle(el);
      return [style.animationDuration, style.animationIterationCount];
    });
    expect(timing).toEqual(["1e-05s", "1"]);
    await page.close();
  });

  it("bundles both variable fonts in the named subsets, the rupee sign in latin-ext", async () => {
    const assets = await readdir(join(outDir, "assets"));
    const css = await readFile(join(outDir, "assets", assets.find((name) => name.endsWith(".css"))!), "utf8");
    const faces = Array.from(css.matchAll(/@font-face\{([^}]*)\}/g), (m) => m[1]);
    const subsets = (family: string) =>
      faces
        .filter((face) => face.includes(family))
        .map((face) => /\/(?:inter|jetbrains-mono)-([a-z-]+)-wght-normal/.exec(face)?.[1])
        .sort();
    expect(subsets("Inter Variable")).toEqual(
      ["cyrillic", "cyrillic-ext", "greek", "greek-ext", "latin", "latin-ext", "vietnamese"].sort(),
    );
    expect(subsets("JetBrains Mono Variable")).toEqual(
      ["cyrillic", "cyrillic-ext", "greek", "latin", "latin-ext", "vietnamese"].sort(),
    );
    for (const face of faces) {
      expect(face).toContain("font-display:swap");
      expect(face).not.toMatch(/url\((?:https?:)?\/\//);
    }
    const covers = (face: string, code: number) =>
      /unicode-range:([^;]*)/
        .exec(face)![1]
        .split(",")
        .some((range) => {
          const [from, to = from] = range.trim().slice(2).split("-");
          return code >= parseInt(from, 16) && code <= parseInt(to, 16);
        });
    const rupeeFaces = faces.filter((face) => covers(face, 0x20b9)).map((face) => /wght-normal/.test(face) && /-latin-ext-/.test(face));
    expect(rupeeFaces).toEqual([true, true]);
  });

  it("fetches nothing from outside the local server", () => {
    expect(requested.length).toBeGreaterThan(0);
    expect(requested.filter((url) => !url.startsWith(server.url))).toEqual([]);
  });
});
