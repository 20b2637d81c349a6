import { cn } from "@/ui";
import { IMPORT_COUNT_ROWS, type TallyImportResult } from "./importFile";

const ACTION_BADGES: Record<string, [label: string, className: string]> = {
  created: ["created", "bg-credit-soft text-credit"],
  matched: ["matched", "bg-muted text-muted-foreground"],
  skipped: ["skipped", "bg-overdue-soft text-overdue"],
  balanced_via_suspense: ["suspense", "bg-warning-soft text-warning"],
};

/** An action the screen does not know is drawn as "skipped". */
export function ImportActionBadge({ action }: { action: string }) {
  const [label, className] = Object.prototype.hasOwnProperty.call(ACTION_BADGES, action) ? ACTION_BADGES[action] : ACTION_BADGES.skipped;
  return <span className={cn("inline-flex rounded-full px-2 py-px text-[11px] font-medium", className)}>{label}</span>;
}

function count(n: number, tone: "created" | "matched" | "skipped") {
  const className =
    tone === "created" && n > 0 ? "font-medium text-credit" : tone === "skipped" && n > 0 ? "text-overdue" : "text-muted-foreground";
  return <td className={cn("px-3 py-1.5 text-right font-mono tabular-nums", className)}>{n}</td>;
}

/** A headed box of bullets; nothing when there are none. */
function NoteBox({ title, lines, className, titleClassName }: { title: string; lines: string[] | undefined; className: string; titleClassName: string }) {
  if (!lines?.length) return null;
  return (
    <div className={cn("rounded-lg border p-3 text-sm", className)} role="note" aria-label={title}>
      <p className={cn("font-medium", titleClassName)}>{title}</p>
      <ul className="mt-1 list-disc pl-5">
        {lines.map((line, i) => (
          <li key={i}>{line}</li>
        ))}
      </ul>
    </div>
  );
}

export function ImportSummary({ summary }: { summary: TallyImportResult }) {
  const issues = summary.issues ?? [];
  return (
    <div className="flex flex-col gap-3">
      <div className="overflow-hidden rounded-lg border bg-card">
        <table className="w-full text-sm" aria-label="Import counts">
          <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
            <tr>
              <th className="px-3 py-2 text-left font-medium">Master / transaction</th>
              <th className="px-3 py-2 text-right font-medium">{summary.dryRun ? "Will create" : "Created"}</th>
              <th className="px-3 py-2 text-right font-medium">Matched</th>
              <th className="px-3 py-2 text-right font-medium">Skipped</th>
            </tr>
          </thead>
          <tbody>
            {IMPORT_COUNT_ROWS.map(([key, label]) => {
              const c = summary.counts?.[key] ?? { created: 0, matched: 0, skipped: 0 };
              return (
                <tr key={key} className="border-t">
                  <td className="px-3 py-1.5">{label}</td>
                  {count(c.created, "created")}
                  {count(c.matched, "matched")}
                  {count(c.skipped, "skipped")}
                </tr>
              );
            })}
            <tr className="border-t bg-muted/40">
              <td className="px-3 py-1.5">Opening balances applied to masters</td>
              <td className="px-3 py-1.5 text-right font-mono tabular-nums">{summary.openingBalancesApplied}</td>
              <td />
              <td />
            </tr>
          </tbody>
        </table>
      </div>
      <NoteBox title="Notes" lines={summary.warnings} className="border-warning/40 bg-warning-soft" titleClassName="text-warning" />
      <NoteBox title="Errors" lines={summary.errors} className="border-destructive/40 bg-destructive/10" titleClassName="text-destructive" />
      {issues.length ? (
        <div className="overflow-hidden rounded-lg border bg-card">
          <p className="border-b px-3 py-2 text-sm font-medium">Details ({issues.length})</p>
          <div className="max-h-[36rem] overflow-y-auto">
            <table className="w-full text-sm" aria-label="Import details">
              <tbody>
                {issues.map((issue, i) => (
                  <tr key={i} className="border-t first:border-t-0">
                    <td className="px-3 py-1 font-mono text-xs">{issue.kind.toUpperCase()}</td>
                    <td className="px-3 py-1">{issue.name ?? issue.ref ?? "—"}</td>
                    <td className="px-3 py-1">
                      <ImportActionBadge action={issue.action} />
                    </td>
                    <td className="px-3 py-1 text-muted-foreground">{issue.reason}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </div>
      ) : null}
    </div>
  );
}
