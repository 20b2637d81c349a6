import type { ComponentType, ReactNode } from "react";
import { ChevronDown, ChevronRight } from "lucide-react";
import { FunctionKeyBar, cn, type FunctionKeyItem } from "@/ui";
import { ReportTitle } from "./ReportGrid";
import { REPORT_RIGHT_KEYS } from "./reportKeys";

export interface ReportLayoutProps {
  icon: ComponentType<{ className?: string }>;
  title: ReactNode;
  /** At the right of the title: period fields, filters, switches. */
  actions?: ReactNode;
  /** The small muted line under the title. */
  hint?: ReactNode;
  keys: ReadonlyArray<FunctionKeyItem>;
  children: ReactNode;
}

/** A report screen: the title row with its fields, an optional hint line, the body and the key bar. */
export function ReportLayout({ icon: Icon, title, actions, hint, keys, children }: ReportLayoutProps) {
  return (
    <div className="pb-14">
      <div className="mb-1 flex flex-wrap items-center gap-3">
        <ReportTitle icon={Icon}>{title}</ReportTitle>
        {actions ? <div className="ml-auto flex flex-wrap items-center gap-2">{actions}</div> : null}
      </div>
      <div className="mb-3 flex min-h-2 flex-wrap items-center gap-1 text-xs text-muted-foreground">{hint}</div>
      {children}
      <FunctionKeyBar keys={keys} rightKeys={REPORT_RIGHT_KEYS} />
    </div>
  );
}

/** The card of a report with nothing to show: a large faint icon above the sentence. */
export function EmptyReportCard({ icon: Icon, children }: { icon: ComponentType<{ className?: string }>; children: ReactNode }) {
  return (
    <div className="flex flex-col items-center gap-2 rounded-lg border bg-card p-8 text-center text-sm text-muted-foreground">
      <Icon className="h-10 w-10 opacity-30" />
      {children}
    </div>
  );
}

/** The open/close chevron of a tree row: outside the keyboard order, it toggles only its own row. */
export function RowToggle({ expanded, onToggle }: { expanded: boolean; onToggle: () => void }) {
  const label = expanded ? "Collapse" : "Expand";
  return (
    <button
      type="button"
      tabIndex={-1}
      aria-label={label}
      title={label}
      onClick={(event) => {
        event.stopPropagation();
        onToggle();
      }}
      className={cn("mr-1 rounded text-muted-foreground hover:text-foreground")}
    >
      {expanded ? <ChevronDown className="h-3.5 w-3.5" /> : <ChevronRight className="h-3.5 w-3.5" />}
    </button>
  );
}
