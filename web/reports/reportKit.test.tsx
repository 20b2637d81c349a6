import { describe, expect, it, vi } from "vitest";
import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { envelope, json } from "@/api/testing/fetchRecorder";
import { fakeServer, renderWithApp } from "@/vouchers/testing/render";
import { ReportTree } from "./statements/ReportTree";
import { useReportQuery } from "./kit/reportQuery";
import { ReportErrorCard } from "./kit/ReportErrorCard";
import { reportsApi } from "@/api";
import type { ReportTreeNode } from "./types";

const n = (id: string, type: ReportTreeNode["type"], children: ReportTreeNode[] = []): ReportTreeNode => ({
  id,
  name: id,
  type,
  closingBalance: "10.00",
  closingDrCr: "dr",
  children,
});

const NODES = [n("Assets", "group", [n("Cash", "ledger"), n("Bank", "ledger", [n("Sub", "ledger")])]), n("Diff", "computed")];

function names() {
  return screen.getAllByRole("row").filter((r) => r.hasAttribute("aria-level")).map((r) => r.textContent?.replace(/10\.00.*$/, ""));
}

describe("ReportTree", () => {
  it("opens on Enter, drills a ledger, opens a ledger with children first, and resets when the level switches", () => {
    const drill = vi.fn();
    const { rerenderWith } = renderWithApp(<ReportTree nodes={NODES} onDrill={drill} />);
    const tree = screen.getByRole("treegrid", { name: "Report rows" });
    expect(tree.tabIndex).toBe(0);
    expect(names()).toEqual(["Assets", "Diff"]);
    // The chevron is outside the keyboard order and named by what it does.
    expect(screen.getByRole("button", { name: "Expand" }).tabIndex).toBe(-1);

    fireEvent.keyDown(tree, { key: "Enter" });
    expect(names()).toEqual(["Assets", "Cash", "Bank", "Diff"]);
    fireEvent.keyDown(tree, { key: "ArrowDown" });
    fireEvent.keyDown(tree, { key: "Enter" });
    expect(drill).toHaveBeenLastCalledWith(expect.objectContaining({ id: "Cash" }));
    fireEvent.keyDown(tree, { key: "ArrowDown" });
    fireEvent.keyDown(tree, { key: "Enter" }); // a ledger with children opens first
    expect(names()).toContain("Sub");
    expect(drill).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(tree, { key: "Enter" }); // then opens its statement
    expect(drill).toHaveBeenLastCalledWith(expect.objectContaining({ id: "Bank" }));
    // ArrowRight on a leaf does nothing but keeps the page still.
    fireEvent.keyDown(tree, { key: "ArrowDown" });
    const right = new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true, cancelable: true });
    tree.dispatchEvent(right);
    expect(right.defaultPrevented).toBe(true);

    rerenderWith(<ReportTree nodes={NODES} onDrill={drill} detailed />);
    expect(names()).toEqual(["Assets", "Cash", "Bank", "Sub", "Diff"]);
    rerenderWith(<ReportTree nodes={NODES} onDrill={drill} detailed={false} />);
    expect(names()).toEqual(["Assets", "Diff"]);
  });

  it("shows its empty line and the totals row", () => {
    renderWithApp(<ReportTree nodes={[]} totals={{ closing: "0" }} />);
    expect(screen.getByText("Nothing to report for this period.")).toBeTruthy();
    expect(screen.getByText("Total").parentElement?.textContent).toContain("0.00");
  });
});

function Probe() {
  const q = useReportQuery({ queryKey: (c) => ["probe", c], queryFn: () => reportsApi.dayBook<{ data: unknown[] }>(), keepLast: true });
  if (q.failed) return <ReportErrorCard error={q.error} onRetry={q.retry} what="the probe" />;
  return <div>{q.data ? `rows=${q.data.data.length}` : "loading"}</div>;
}

describe("useReportQuery", () => {
  it("shows a failure with nothing to show as the error card, Retry recovers, and a failed refresh keeps the answer", async () => {
    let answer: Response = envelope(500, "INTERNAL", "Server is busy");
    fakeServer({ "/reports/day-book": () => answer });
    const { client } = renderWithApp(<Probe />);
    await screen.findByText("Could not load the probe. Server is busy");
    answer = json(200, { data: [] });
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    await screen.findByText("rows=0");
    answer = envelope(500, "INTERNAL", "Server is busy");
    await act(() => client.refetchQueries());
    await waitFor(() => expect(client.getQueryState(["probe", "company-1"])?.status).toBe("error"));
    expect(screen.getByText("rows=0")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
