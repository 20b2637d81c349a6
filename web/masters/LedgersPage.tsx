import { useMemo, useState } from "react";
import { useNavigate } from "react-router-dom";
import { useQuery } from "@tanstack/react-query";
import { BookOpen } from "lucide-react";
import { useAuth, useCan, type Ledger, type PageMeta } from "@/api";
import { FunctionKeyBar, cn, formatAmount, isZeroAmount, useHotkeys, type FunctionKeyItem, type HotkeyBinding, useScreenFocus } from "@/ui";
import { CreateLedgerDialog } from "./CreateLedgerDialog";
import { LoadFailure, NewButton, useNewHotkey } from "./MasterKit";
import { MasterPager, MasterSearchBox, usePagedSearch } from "./MasterList";
import { pagerText } from "./forms";
import { accountGroupTreeQuery, ledgerPageQuery } from "./queries";
import { flattenTree } from "./trees";

/** The trial balance's drill into one ledger. */
export function ledgerDrillPath(ledger: Pick<Ledger, "id" | "name">): string {
  return `/app/reports/trial-balance?ledger=${ledger.id}&ledgerName=${encodeURIComponent(ledger.name)}`;
}

const VOUCHER_KEYS: ReadonlyArray<[string, string, string]> = [
  ["F4", "Contra", "contra"],
  ["F5", "Payment", "payment"],
  ["F6", "Receipt", "receipt"],
  ["F7", "Journal", "journal"],
  ["F8", "Sales", "sales"],
  ["F9", "Purchase", "purchase"],
];

const RIGHT_KEYS: FunctionKeyItem[] = [
  { key: "F11", label: "Features", disabled: true },
  { key: "F12", label: "Configure", disabled: true },
];

function Side({ drCr }: { drCr: string | undefined }) {
  return <span className={cn("ml-1 text-[11px]", drCr === "dr" ? "text-debit" : "text-credit")}>{drCr === "dr" ? "Dr" : "Cr"}</span>;
}

function activatesControl(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest("button, a[href], [role='button']") !== null;
}

const Dash = () => <span className="text-muted-foreground">—</span>;

export function LedgersPage() {
  const { companyId } = useAuth();
  const canWrite = useCan("masters:write");
  const navigate = useNavigate();
  const { search, setSearch, page, setPage } = usePagedSearch();
  const [creating, setCreating] = useState(false);
  const [focused, setFocused] = useState(0);

  const list = useQuery(ledgerPageQuery(companyId, search, page));
  const groups = useQuery(accountGroupTreeQuery(companyId, 300_000));
  useScreenFocus({ ready: !list.isPending || list.isError });
  const groupNames = useMemo(() => new Map(flattenTree(groups.data?.data ?? []).map((g) => [g.id, g.name])), [groups.data]);
  const rows = useMemo(() => list.data?.data ?? [], [list.data]);
  const meta = list.data?.meta;
  const focusedIndex = Math.min(focused, Math.max(rows.length - 1, 0));

  // Alt+N acts in the search box too; the other keys only outside fields (and never under the dialog,
  // which keeps its keys to itself).
  useNewHotkey(canWrite, () => setCreating(true), true);
  const bindings = useMemo<HotkeyBinding[]>(
    () => [
      { combo: "arrowdown", handler: () => setFocused(Math.min(focusedIndex + 1, Math.max(rows.length - 1, 0))) },
      { combo: "arrowup", handler: () => setFocused(Math.max(focusedIndex - 1, 0)) },
      {
        combo: "enter",
        // Enter on a focused button or link presses that control (the pager, "New ledger") and
        // must not also leave for the focused row's drill.
        preventDefault: false,
        handler: (event) => {
          if (activatesControl(event.target)) return;
          const ledger = rows[focusedIndex];
          if (!ledger) return;
          event.preventDefault();
          navigate(ledgerDrillPath(ledger));
        },
      },
      { combo: "escape", handler: () => navigate("/app") },
    ],
    [focusedIndex, rows, navigate],
  );
  useHotkeys(bindings);

  const fnKeys = useMemo<FunctionKeyItem[]>(
    () => VOUCHER_KEYS.map(([key, label, type]) => ({ key, label, onTrigger: () => navigate(`/app/vouchers?type=${type}`) })),
    [navigate],
  );

  // While the next page of the same search loads, the pager stays (with the page asked for), so
  // that a user pressing "›" again keeps the focus on it.
  const [lastAnswer, setLastAnswer] = useState<{ search: string; meta: PageMeta } | null>(null);
  if (meta && (lastAnswer?.meta !== meta || lastAnswer.search !== search)) setLastAnswer({ search, meta });
  const pagerMeta = meta ?? (list.isPending && lastAnswer?.search === search ? { ...lastAnswer.meta, page } : undefined);
  const pager = pagerText(pagerMeta);

  let body;
  if (list.isError) {
    body = (
      <tr>
        <td colSpan={4} className="px-3 py-4">
          <LoadFailure error={list.error} onRetry={() => void list.refetch()} what="the ledgers" onBack={() => navigate("/app")} />
        </td>
      </tr>
    );
  } else if (list.isPending && companyId) {
    body = (
      <tr>
        <td colSpan={4} className="px-3 py-4 text-muted-foreground">
          Loading ledgers…
        </td>
      </tr>
    );
  } else if (rows.length === 0) {
    body = (
      <tr>
        <td colSpan={4} className="px-3 py-10">
          <div className="flex flex-col items-center gap-3 text-muted-foreground">
            <BookOpen className="h-8 w-8" aria-hidden />
            <p>{search !== "" ? `No ledger matches '${search}'.` : "No ledgers yet."}</p>
            {canWrite ? <NewButton label="New ledger" onClick={() => setCreating(true)} /> : null}
          </div>
        </td>
      </tr>
    );
  } else {
    body = rows.map((ledger, index) => (
      <tr
        key={ledger.id}
        aria-selected={index === focusedIndex}
        className={cn("border-b", index % 2 === 1 && "bg-muted/30", index === focusedIndex && "row-focus")}
        onClick={() => setFocused(index)}
      >
        <td className="px-3 py-2">{ledger.name}</td>
        <td className="px-3 py-2 text-muted-foreground">{groupNames.get(ledger.groupId) ?? "—"}</td>
        <td className="px-3 py-2 text-right font-mono tabular-nums">
          {isZeroAmount(ledger.openingBalance) ? (
            <Dash />
          ) : (
            <>
              {formatAmount(ledger.openingBalance)}
              <Side drCr={ledger.openingDrCr} />
            </>
          )}
        </td>
        <td
          className={cn(
            "px-3 py-2 text-right font-mono tabular-nums",
            ledger.closingDrCr === "dr" ? "text-debit" : "text-credit",
          )}
        >
          {ledger.closingBalance === undefined || isZeroAmount(ledger.closingBalance) ? (
            <Dash />
          ) : (
            <>
              {formatAmount(ledger.closingBalance)} {ledger.closingDrCr === "dr" ? "Dr" : "Cr"}
            </>
          )}
        </td>
      </tr>
    ));
  }

  return (
    <div className="flex h-full flex-col">
      <div className="flex flex-1 flex-col gap-4 overflow-auto p-6">
        <h1 className="text-lg font-semibold tracking-tight">Ledgers</h1>
        <div className="flex items-center justify-between gap-3">
          <MasterSearchBox
            label="Search ledgers"
            placeholder="Search ledgers"
            value={search}
            onSearch={setSearch}
          />
          {canWrite ? <NewButton label="New ledger" onClick={() => setCreating(true)} /> : null}
        </div>
        {/* The table takes the focus as a whole (Tab from the search box), so that the arrows and
            Enter act on its rows without a field or button in the way. */}
        <div tabIndex={0} data-first-key="" aria-label="Ledger list" className="overflow-hidden rounded-lg border bg-card focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring">
          <table className="w-full text-sm">
            <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
              <tr>
                <th className="px-3 py-2 text-left font-medium">Name</th>
                <th className="px-3 py-2 text-left font-medium">Group</th>
                <th className="px-3 py-2 text-right font-medium">Opening</th>
                <th className="px-3 py-2 text-right font-medium">Closing balance</th>
              </tr>
            </thead>
            <tbody>{body}</tbody>
          </table>
        </div>
        {pager && pagerMeta ? <MasterPager text={pager} page={pagerMeta.page} totalPages={pagerMeta.totalPages} onPage={setPage} /> : null}
      </div>
      {creating ? <CreateLedgerDialog onClose={() => setCreating(false)} /> : null}
      <FunctionKeyBar keys={fnKeys} rightKeys={RIGHT_KEYS} />
    </div>
  );
}
