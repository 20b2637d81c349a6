import { memo, useCallback, useMemo, useRef, useState } from "react";
import { keepPreviousData, useQuery, useQueryClient } from "@tanstack/react-query";
import { AlertTriangle, Box } from "lucide-react";
import { stockItemKeys, useAuth, useCan, type StockItemRow } from "@/api";
import { Dialog, DialogContent, DialogHeading, cn, formatAmount, formatQuantity, useHotkeys, type HotkeyBinding } from "@/ui";
import { LoadFailure, NewButton, useNewHotkey } from "./MasterKit";
import { MasterListBody, MasterPager, MasterSearchBox, MasterTable, usePagedSearch } from "./MasterList";
import { StockItemForm } from "./StockItemForm";
import { pagerText } from "./forms";
import { stockItemDetailQuery, stockItemPageQuery } from "./inventoryQueries";

const COLUMNS = [
  { label: "Name", className: "w-[30%]" },
  { label: "HSN" },
  { label: "Unit" },
  { label: "GST%", align: "right" },
  { label: "Closing Qty", align: "right" },
  { label: "Closing Value", align: "right" },
  { label: "Reorder", align: "right" },
] as const;

const Dash = () => <span className="text-muted-foreground">—</span>;

const figure = (value: string | null | undefined) => (value === undefined || value === null || value === "" ? <Dash /> : formatAmount(value));
const quantity = (value: string | null | undefined) => (value === undefined || value === null || value === "" ? <Dash /> : formatQuantity(value));

interface RowViewProps {
  row: StockItemRow;
  index: number;
  highlighted: boolean;
  onPick: (index: number, id: string) => void;
}

/** One row; kept while its record, place and highlight stay, so a highlight move redraws two rows. */
const StockItemRowView = memo(function StockItemRowView({ row, index, highlighted, onPick }: RowViewProps) {
  return (
    <tr
      aria-selected={highlighted}
      className={cn(
        "cursor-default border-b",
        row.belowReorder ? "bg-warning-soft" : index % 2 === 1 && "bg-muted/30",
        highlighted && "row-focus",
      )}
      onClick={() => onPick(index, row.id)}
    >
      <td className="truncate px-3 py-2 font-medium">
        <span className="flex items-center gap-1.5">
          {row.belowReorder ? (
            <span role="img" aria-label="Below reorder level" title="Below reorder level" className="text-warning">
              <AlertTriangle className="h-3.5 w-3.5" aria-hidden />
            </span>
          ) : null}
          {row.name}
        </span>
      </td>
      <td className="px-3 py-2 font-mono text-xs">{row.hsnSac || <Dash />}</td>
      <td className="px-3 py-2">{row.unit || <Dash />}</td>
      <td className="px-3 py-2 text-right tabular-nums">{row.gstRate ?? <Dash />}</td>
      <td className={cn("px-3 py-2 text-right font-mono tabular-nums", row.belowReorder && "text-warning")}>{quantity(row.closingQty)}</td>
      <td className="px-3 py-2 text-right font-mono tabular-nums">{figure(row.closingValue)}</td>
      <td className="px-3 py-2 text-right font-mono tabular-nums">{quantity(row.reorderLevel)}</td>
    </tr>
  );
});

export function StockItemsPage() {
  const { companyId } = useAuth();
  const canWrite = useCan("masters:write");
  const queryClient = useQueryClient();
  const { search, setSearch, page, setPage } = usePagedSearch();
  const [highlight, setHighlight] = useState(0);
  const [creating, setCreating] = useState(false);
  const [openId, setOpenId] = useState<string | null>(null);

  // While another page or search loads, the previous rows stay on screen.
  const list = useQuery({ ...stockItemPageQuery(companyId, search, page), placeholderData: keepPreviousData });
  const detail = useQuery(stockItemDetailQuery(companyId, openId));
  const rows = useMemo(() => list.data?.data ?? [], [list.data]);
  const meta = list.data?.meta;
  const dialogOpen = creating || openId !== null;

  const state = useRef({ rows, highlight, dialogOpen, canWrite });
  state.current = { rows, highlight, dialogOpen, canWrite };
  const openCreate = useCallback(() => {
    if (!state.current.dialogOpen) setCreating(true);
  }, []);
  useNewHotkey(canWrite, openCreate);
  const bindings = useMemo<HotkeyBinding[]>(() => {
    const open = (event: KeyboardEvent) => {
      // Enter on a focused button ("›", "Retry", "New item") presses that button only.
      if (event.target instanceof Element && event.target.closest("button, a[href]")) return;
      const { rows: r, highlight: h, dialogOpen: d, canWrite: w } = state.current;
      if (d || !w) return;
      const row = r[h];
      if (!row) return;
      event.preventDefault();
      setOpenId(row.id);
    };
    const move = (step: number) => {
      const { rows: r, highlight: h, dialogOpen: d } = state.current;
      if (d || r.length === 0) return;
      setHighlight(Math.max(0, Math.min(h + step, r.length - 1)));
    };
    return [
      { combo: "arrowdown", handler: () => move(1) },
      { combo: "arrowup", handler: () => move(-1) },
      { combo: "enter", preventDefault: false, handler: open },
      { combo: "f2", preventDefault: false, handler: open },
    ];
  }, []);
  useHotkeys(bindings);

  // A click highlights the row and, for a user who may write, opens it.
  const pick = useCallback((index: number, id: string) => {
    setHighlight(index);
    if (state.current.canWrite) setOpenId(id);
  }, []);

  const close = () => {
    setCreating(false);
    setOpenId(null);
  };

  const onSaved = () => {
    void queryClient.invalidateQueries({ queryKey: stockItemKeys.company(companyId) });
    close();
  };

  const pager = pagerText(meta);

  // A failed next page or search keeps the rows shown; only a list with nothing to show fails.
  const listState = { isPending: list.isPending, isError: list.isError && !list.isPlaceholderData, error: list.error, refetch: list.refetch };
  const body = (
    <MasterListBody
      canWrite={canWrite}
      onCreate={openCreate}
      query={listState}
      loadingText="Loading stock items…"
      isEmpty={rows.length === 0}
      icon={Box}
      emptyText={search !== "" ? `No item matches '${search}'.` : "No stock items yet. Create your first item."}
      emptyAction="Create item"
    >
      <MasterTable columns={COLUMNS} cardClassName="overflow-x-auto" className="w-full min-w-[720px] table-fixed text-sm" aria-label="Stock items">
        {rows.map((row, index) => (
          <StockItemRowView key={row.id} row={row} index={index} highlighted={index === highlight} onPick={pick} />
        ))}
      </MasterTable>
      {pager && meta ? <MasterPager text={pager} page={meta.page} totalPages={meta.totalPages} onPage={setPage} namedArrows /> : null}
    </MasterListBody>
  );

  let dialogBody;
  if (creating) dialogBody = <StockItemForm onSaved={onSaved} onCancel={close} compact />;
  else if (detail.isError) dialogBody = <LoadFailure error={detail.error} onRetry={() => void detail.refetch()} what="the item" />;
  else if (!detail.data) dialogBody = <p className="text-sm text-muted-foreground">Loading item…</p>;
  else dialogBody = <StockItemForm key={openId ?? ""} item={detail.data} onSaved={onSaved} onCancel={close} compact />;

  const title = creating ? "New stock item" : detail.data?.name ?? "Edit stock item";

  return (
    <div className="flex flex-col gap-4 p-6">
      <h1 className="flex items-center gap-2 text-lg font-semibold tracking-tight">
        <Box className="h-5 w-5 text-muted-foreground" aria-hidden />
        Stock Items
      </h1>
      <div className="flex items-center justify-between gap-3">
        <MasterSearchBox
          label="Search stock items"
          placeholder="Search name or HSN…"
          value={search}
          onSearch={setSearch}
        />
        {canWrite ? <NewButton label="New item" onClick={openCreate} /> : null}
      </div>
      {body}
      <Dialog open={dialogOpen} onOpenChange={(open) => (open ? undefined : close())}>
        {dialogOpen ? (
          <DialogContent aria-label={title} className="max-w-2xl">
            <DialogHeading title={title} />
            {dialogBody}
          </DialogContent>
        ) : null}
      </Dialog>
    </div>
  );
}
