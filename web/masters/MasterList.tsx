// The parts of a master screen's list: its four states, the table with its column heads, the
// rows with their actions, and for a paged list the search box and the pager.
import { useState, type ReactNode } from "react";
import type { LucideIcon } from "lucide-react";
import { Search } from "lucide-react";
import { Button, cn } from "@/ui";
import { MasterBody, MasterCard, MasterEmpty, RowActions, type MasterQueryState } from "./MasterKit";

export interface MasterListBodyProps {
  canWrite: boolean;
  onCreate: () => void;
  query: MasterQueryState;
  loadingText: string;
  isEmpty: boolean;
  icon: LucideIcon;
  emptyText: string;
  /** The empty state's create button, for a user who may write. */
  emptyAction: string;
  children: ReactNode;
}

/** A master list's four states; the empty one offers the create form to a user who may write. */
export function MasterListBody({ canWrite, onCreate, query, loadingText, isEmpty, icon, emptyText, emptyAction, children }: MasterListBodyProps) {
  return (
    <MasterBody
      query={query}
      loadingText={loadingText}
      isEmpty={isEmpty}
      empty={<MasterEmpty icon={icon} text={emptyText} action={canWrite ? <Button size="sm" onClick={onCreate}>{emptyAction}</Button> : undefined} />}
    >
      {children}
    </MasterBody>
  );
}

const ALIGN = { left: "text-left", center: "text-center", right: "text-right" } as const;

export interface MasterColumn {
  label: string;
  align?: keyof typeof ALIGN;
  className?: string;
}

export interface MasterTableProps {
  columns: readonly MasterColumn[];
  /** The width of the row actions' column; none when the table has no such column. */
  actionsWidth?: string;
  cardClassName: string;
  className: string;
  "aria-label"?: string;
  /** The rows. */
  children: ReactNode;
}

/** A master list in its card: the column heads and the rows. */
export function MasterTable({ columns, actionsWidth, cardClassName, className, children, ...rest }: MasterTableProps) {
  return (
    <MasterCard className={cardClassName}>
      <table className={cn(className, "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-ring")} aria-label={rest["aria-label"]} tabIndex={0} data-first-key="">
        <thead className="bg-muted/50 text-xs uppercase text-muted-foreground">
          <tr>
            {columns.map(({ label, align = "left", className: columnClass }) => (
              <th key={label} className={cn(columnClass, "px-3 py-2", ALIGN[align], "font-medium")}>
                {label}
              </th>
            ))}
            {actionsWidth ? <th className={actionsWidth} /> : null}
          </tr>
        </thead>
        <tbody>{children}</tbody>
      </table>
    </MasterCard>
  );
}

/** A list row: every other one on the alternate background; the row actions show on hover. */
export function MasterRow({ index, className, children }: { index: number; className?: string; children: ReactNode }) {
  return <tr className={cn("group border-b", index % 2 === 1 && "bg-muted/30", className)}>{children}</tr>;
}

export interface RowActionsCellProps {
  canWrite: boolean;
  /** What the row is called: its buttons are "Edit <name>" and "Delete <name>". */
  name: string;
  onEdit: () => void;
  /** No delete button when absent. */
  onDelete?: () => void;
  /** Leave the cell empty for a user who may not write (instead of invisible buttons). */
  omitWhenReadOnly?: boolean;
}

/** The last cell of a row: its edit and delete buttons. */
export function RowActionsCell({ canWrite, name, onEdit, onDelete, omitWhenReadOnly }: RowActionsCellProps) {
  if (omitWhenReadOnly && !canWrite) return <td className="px-2" />;
  return (
    <td className="px-2">
      <RowActions canWrite={canWrite} editLabel={`Edit ${name}`} onEdit={onEdit} deleteLabel={onDelete ? `Delete ${name}` : undefined} onDelete={onDelete} />
    </td>
  );
}

/** A paged list's search text and page: a new search starts again from the first page. */
export function usePagedSearch() {
  const [search, setSearchText] = useState("");
  const [page, setPage] = useState(1);
  const setSearch = (text: string) => {
    setSearchText(text);
    setPage(1);
  };
  return { search, setSearch, page, setPage };
}

/** The search box over a paged master list; the list goes back to its first page on each change. */
export function MasterSearchBox({ label, placeholder, value, onSearch }: { label: string; placeholder: string; value: string; onSearch: (text: string) => void }) {
  return (
    <label className="relative w-80">
      <Search className="pointer-events-none absolute left-2.5 top-2.5 h-4 w-4 text-muted-foreground" aria-hidden />
      <input
        type="text"
        aria-label={label}
        placeholder={placeholder}
        autoComplete="off"
        value={value}
        onChange={(e) => onSearch(e.target.value)}
        className="h-9 w-full rounded-md border border-input bg-background pl-8 pr-3 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
      />
    </label>
  );
}

export interface MasterPagerProps {
  /** "Showing 1–50 of 120". */
  text: string;
  page: number;
  totalPages: number;
  onPage: (page: number) => void;
  /** Name the arrows by what they do ("Previous page") rather than by the arrow itself. */
  namedArrows?: boolean;
}

/** The pager under a paged master list: where the list stands and the two arrows. */
export function MasterPager({ text, page, totalPages, onPage, namedArrows }: MasterPagerProps) {
  const arrow = (title: string, glyph: string, disabled: boolean, to: number) => (
    <Button size="inline" variant="secondary" aria-label={namedArrows ? title : undefined} title={title} disabled={disabled} onClick={() => onPage(to)}>
      {glyph}
    </Button>
  );
  return (
    <div className="flex items-center justify-end gap-2 text-sm text-muted-foreground">
      <span>{text}</span>
      {arrow("Previous page", "‹", page <= 1, page - 1)}
      {arrow("Next page", "›", page >= totalPages, page + 1)}
    </div>
  );
}
