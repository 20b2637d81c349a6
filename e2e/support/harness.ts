// One end-to-end session: the built application served on loopback, the API
// double with its seed data, and Chromium. Each test opens its own browser
// context (fresh storage) through `openApp`.
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { DEMO_EMAIL, DEMO_PASSWORD } from "../../double/seed";
import { startDouble } from "../../double/server";
import { launchChromium } from "./browser";
import { serveDist, type StaticServer } from "./staticServer";
import { LoginScreen, type GatewayScreen } from "./pages";

export const DIST_DIR = fileURLToPath(new URL("../../dist", import.meta.url));

export type RunningDouble = Awaited<ReturnType<typeof startDouble>>;

export interface OpenOptions {
  /** Server address stored before the page loads; the double's by default; null stores none. */
  apiUrl?: string | null;
  theme?: "light" | "dark";
  /** Further browser-storage values stored before the first load. */
  storage?: Record<string, string>;
  /** The location after "#"; "/login" by default. */
  hash?: string;
  viewport?: { width: number; height: number };
  /** Mark the first-run hint as already shown (default true, so toasts do not cover the screens). */
  hintShown?: boolean;
  /** Holds the page's clock at this time from just after the first load (screens that start at today's date). */
  fixedTime?: Date;
}

export interface AppSession {
  context: BrowserContext;
  page: Page;
  login: LoginScreen;
}

export interface SignedInSession extends AppSession {
  gateway: GatewayScreen;
}

export interface User {
  email: string;
  password: string;
}

/** The owner of the seeded demo firm. */
export const DEMO: User = { email: DEMO_EMAIL, password: DEMO_PASSWORD };

export class Harness {
  private contexts: BrowserContext[] = [];

  private constructor(
    readonly app: StaticServer,
    readonly double: RunningDouble,
    readonly browser: Browser,
  ) {}

  static async start(): Promise<Harness> {
    if (!existsSync(`${DIST_DIR}/index.html`)) {
      throw new Error("dist/ is missing: build the web application first (npm run build)");
    }
    const [app, double, browser] = await Promise.all([serveDist(DIST_DIR), startDouble({ port: 0 }), launchChromium()]);
    return new Harness(app, double, browser);
  }

  get apiUrl(): string {
    return this.double.url;
  }

  /** Opens the application in a fresh browser context. */
  async openApp(options: OpenOptions = {}): Promise<AppSession> {
    const context = await this.browser.newContext({ viewport: options.viewport ?? { width: 1366, height: 820 } });
    this.contexts.push(context);
    const storage: Record<string, string> = { ...(options.storage ?? {}) };
    const apiUrl = options.apiUrl === undefined ? this.apiUrl : options.apiUrl;
    if (apiUrl !== null) storage["qv.apiUrl"] = apiUrl;
    if (options.theme) storage["qv.theme"] = options.theme;
    if (options.hintShown !== false) storage["qv.firstRunHintShown"] = "1";
    // Seed the storage once per context, before the application's own scripts.
    await context.addInitScript((values: Record<string, string>) => {
      if (sessionStorage.getItem("qv.e2e.seeded")) return;
      sessionStorage.setItem("qv.e2e.seeded", "1");
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
    }, storage);
    const page = await context.newPage();
    await page.goto(`${this.app.url}/#${options.hash ?? "/login"}`);
    if (options.fixedTime) await page.clock.setFixedTime(options.fixedTime);
    return { context, page, login: new LoginScreen(page) };
  }

  /** Opens the application and signs the user in on its login screen, as a person types; the Gateway is shown. */
  async openSignedIn(user: User = DEMO, options: OpenOptions = {}): Promise<SignedInSession> {
    const session = await this.openApp(options);
    const gateway = await session.login.signIn(user.email, user.password);
    return { ...session, gateway };
  }

  /** The id of the double's last logged request: what a test logs after it is newer. */
  async lastLogId(): Promise<number> {
    const log = await this.double.control.log();
    return log.length ? log[log.length - 1].id : 0;
  }

  /** Closes the contexts opened since the last call (between tests). */
  async closeContexts(): Promise<void> {
    const open = this.contexts.splice(0);
    await Promise.all(open.map((c) => c.close().catch(() => undefined)));
  }

  async stop(): Promise<void> {
    await this.closeContexts();
    await Promise.allSettled([this.browser.close(), this.app.close(), this.double.close()]);
  }
}

export type { Page };
