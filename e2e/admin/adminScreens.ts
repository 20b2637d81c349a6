// Page models of the administration screens, driven from the keyboard at a person's pace: each
// screen is reached through "Go to" (Alt+G); fields and buttons are reached with Tab.
import type { FileChooser, Locator } from "playwright-core";
import { GatewayScreen } from "../support/pages";
import { MasterScreen } from "../masters/masterScreens";

const STEP_TIMEOUT = 15000;

/** What the screens share beyond the master screens' keyboard: the header's company chooser. */
class AdminScreen extends MasterScreen {
  header(): GatewayScreen {
    return new GatewayScreen(this.page);
  }

  async switchCompany(name: string): Promise<void> {
    await this.header().switchCompany(name);
  }

  /** Replaces the focused field's text, as a person does with Ctrl+A and typing. */
  async retype(text: string): Promise<void> {
    await this.press("Control+a");
    if (text === "") await this.press("Backspace");
    else await this.type(text);
  }

  /** The tooltip a pointer resting on the button would show (on the button or what wraps it). */
  async tooltipOf(button: Locator): Promise<string | null> {
    return button.evaluate((el) => el.getAttribute("title") ?? el.parentElement?.getAttribute("title") ?? null);
  }
}

export class CompanyScreen extends AdminScreen {
  static open(from: GatewayScreen | MasterScreen): Promise<CompanyScreen> {
    return CompanyScreen.goTo(from, "Company settings", "Company");
  }

  /** A field by its label as shown (a required field's label ends in its mark). */
  field(label: string): Locator {
    return this.main().getByLabel(new RegExp(`^${label.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}\\*?$`));
  }

  async waitForProfile(): Promise<void> {
    await this.field("Company name").waitFor({ timeout: STEP_TIMEOUT });
  }

  /** Tab to a profile field and replace its text. */
  async setField(label: string, text: string): Promise<void> {
    await this.tabTo(label);
    await this.retype(text);
  }

  fieldValue(label: string): Promise<string> {
    return this.field(label).inputValue();
  }

  saveButton(): Locator {
    return this.main().getByRole("button", { name: /^(Save changes|Saving…)$/ });
  }

  /** Enter in a one-line field submits the form. */
  async saveWithEnter(): Promise<void> {
    await this.press("Enter");
  }

  async profileError(): Promise<string> {
    return this.errorText(this.main().getByRole("form", { name: "Company profile" }));
  }

  async openNewCompany(): Promise<Locator> {
    await this.tabTo("New company");
    await this.press("Enter");
    return this.waitForDialog("New company");
  }

  backupButton(): Locator {
    return this.main().getByRole("button", { name: /^(Download full backup|Preparing…)$/ });
  }

  async backupLine(): Promise<string> {
    const line = this.main().getByText(/^(Last downloaded .*\.|No backup downloaded on this machine yet\.)$/);
    await line.waitFor({ timeout: STEP_TIMEOUT });
    return ((await line.textContent()) ?? "").trim();
  }

  async pressDownload(): Promise<void> {
    await this.tabTo("Download full backup");
    await this.press("Enter");
  }
}

export class TeamScreen extends AdminScreen {
  static open(from: GatewayScreen | MasterScreen): Promise<TeamScreen> {
    return TeamScreen.goTo(from, "Users & Team", "Users & Team");
  }

  async waitForMembers(): Promise<void> {
    await this.main().locator("tbody tr").first().waitFor({ timeout: STEP_TIMEOUT });
  }

  memberRow(name: string): Locator {
    return this.main().locator("tbody tr").filter({ hasText: name });
  }

  roleSelect(name: string): Locator {
    return this.main().getByRole("combobox", { name: `Role of ${name}` });
  }

  removeButton(name: string): Locator {
    return this.main().getByRole("button", { name: `Remove ${name}` });
  }

  /** Tabs to a member's role select and types the role's first letters. */
  async changeRole(name: string, typed: string): Promise<void> {
    await this.tabTo(`Role of ${name}`);
    await this.chooseByTyping(typed);
  }

  async inviteEmails(): Promise<string[]> {
    return this.main().getByRole("region", { name: "Pending invites" }).getByRole("listitem").evaluateAll((items) => items.map((li) => li.getAttribute("aria-label") ?? ""));
  }

  async openInvite(): Promise<Locator> {
    await this.tabTo("Invite member");
    await this.press("Enter");
    return this.waitForDialog("Invite a team member");
  }
}

export class ImportScreen extends AdminScreen {
  static async open(from: GatewayScreen | MasterScreen): Promise<ImportScreen> {
    // The browser hands file choosers to the test only once it has been told to, which takes a
    // moment: told here, long before the first "Browse files", so no chooser slips past.
    from.page.on("filechooser", () => undefined);
    return ImportScreen.goTo(from, "Tally Import", "Import from Tally");
  }

  /** "Browse files" pressed with Enter; the test answers the browser's chooser. */
  async browse(): Promise<FileChooser> {
    const chooser = this.page.waitForEvent("filechooser", { timeout: STEP_TIMEOUT });
    await this.tabTo("Browse files");
    await this.press("Enter");
    return chooser;
  }

  async chooseFile(file: string | { name: string; mimeType: string; buffer: Buffer }): Promise<void> {
    const chooser = await this.browse();
    await chooser.setFiles(file);
  }

  async chosenFile(): Promise<string> {
    const link = this.main().getByRole("button", { name: "Choose a different file" });
    await link.waitFor({ timeout: STEP_TIMEOUT });
    const zone = this.main().getByTestId("import-drop-zone");
    return ((await zone.innerText()) ?? "").replace("Choose a different file", "").replace(/\s+/g, " ").trim();
  }

  async fileError(): Promise<string> {
    const line = this.main().getByRole("alert");
    await line.waitFor({ timeout: STEP_TIMEOUT });
    return ((await line.textContent()) ?? "").trim();
  }

  async currentStep(): Promise<string> {
    const step = this.main().locator('[aria-current="step"]');
    return ((await step.innerText()) ?? "").replace(/\s+/g, " ").trim();
  }

  async chooseHandling(typed: string): Promise<void> {
    await this.tabTo("Unbalanced voucher handling");
    await this.chooseByTyping(typed);
  }

  async preview(): Promise<void> {
    await this.tabTo("Preview import");
    await this.press("Enter");
    await this.main().getByText("This is a preview — nothing has been saved yet.").waitFor({ timeout: STEP_TIMEOUT });
  }

  /** The progress of work on the file ("Reading file… 12.4 of 20.0 MB", "Sending…"). */
  progress(): Locator {
    return this.main().getByRole("status").filter({ has: this.page.getByRole("progressbar") });
  }

  confirmButton(): Locator {
    return this.main().getByRole("button", { name: /^(Import \S+ records?|Importing…)$/ });
  }

  /** The count table: label → [first, matched, skipped] as shown. */
  async counts(): Promise<Record<string, string[]>> {
    const rows = await this.main().getByRole("table", { name: "Import counts" }).locator("tbody tr").evaluateAll((trs) =>
      trs.map((tr) => [...tr.querySelectorAll("td")].map((td) => td.textContent?.trim() ?? "")),
    );
    return Object.fromEntries(rows.map(([label, ...rest]) => [label, rest.filter((x) => x !== "")]));
  }

  async countHeader(): Promise<string> {
    return ((await this.main().getByRole("table", { name: "Import counts" }).locator("th").nth(1).textContent()) ?? "").trim();
  }

  /** Drops a file on the drop zone as the web view delivers one: drag enter, over, drop. */
  async dropFile(name: string, text: string, type = "text/xml"): Promise<void> {
    await this.main().getByTestId("import-drop-zone").evaluate(
      (zone, { name, text, type }) => {
        const data = new DataTransfer();
        data.items.add(new File([text], name, { type }));
        for (const kind of ["dragenter", "dragover", "drop"]) {
          zone.dispatchEvent(new DragEvent(kind, { bubbles: true, cancelable: true, dataTransfer: data }));
        }
      },
      { name, text, type },
    );
  }
}
