import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createRef, useState } from "react";
import { Button, buttonVariants } from "./Button";
import { Checkbox, FieldLabel, Input, Select, Textarea } from "./form";
import { Dialog, DialogContent, DialogTitle } from "./Dialog";
import { AmountCell, Badge, StatCard } from "./display";
import { useHotkeys } from "./useHotkeys";

afterEach(cleanup);

describe("Button", () => {
  it("does not submit its form unless typed submit", () => {
    const onSubmit = vi.fn((event: { preventDefault(): void }) => event.preventDefault());
    render(
      <form onSubmit={onSubmit}>
        <Button>Plain</Button>
        <Button type="submit">Send</Button>
      </form>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Plain" }));
    expect(onSubmit).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Send" }));
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it("takes the caller's classes over its own and forwards its ref", () => {
    const ref = createRef<HTMLButtonElement>();
    render(
      <Button ref={ref} variant="destructive" size="sm" className="px-6" title="Delete">
        Delete
      </Button>,
    );
    const button = screen.getByRole("button", { name: "Delete" });
    expect(ref.current).toBe(button);
    expect(button).toHaveClass("bg-destructive", "h-8", "px-6");
    expect(button).not.toHaveClass("px-3");
    expect(buttonVariants()).toContain("bg-primary");
    expect(buttonVariants()).toContain("h-9");
  });
});

describe("form primitives", () => {
  it("reports the checked state, not the event", () => {
    const onCheckedChange = vi.fn();
    render(<Checkbox aria-label="Active" defaultChecked onCheckedChange={onCheckedChange} />);
    fireEvent.click(screen.getByLabelText("Active"));
    fireEvent.click(screen.getByLabelText("Active"));
    expect(onCheckedChange.mock.calls).toEqual([[false], [true]]);
  });

  it("marks required labels only", () => {
    render(
      <>
        <FieldLabel htmlFor="a" required>
          Name
        </FieldLabel>
        <input id="a" />
        <FieldLabel htmlFor="b">Alias</FieldLabel>
        <input id="b" />
      </>,
    );
    expect(screen.getByText("Name").querySelector(".text-debit")).toHaveTextContent("*");
    expect(screen.getByText("Alias").textContent).toBe("Alias");
    expect(screen.getByLabelText(/Name/)).toHaveAttribute("id", "a");
  });

  it("hands the chosen value to onValueChange and forwards refs", () => {
    const onValueChange = vi.fn();
    const selectRef = createRef<HTMLSelectElement>();
    const inputRef = createRef<HTMLInputElement>();
    const areaRef = createRef<HTMLTextAreaElement>();
    render(
      <>
        <Select ref={selectRef} aria-label="Kind" value="a" onValueChange={onValueChange}>
          <option value="a">A</option>
          <option value="b">B</option>
        </Select>
        <Input ref={inputRef} aria-label="In" readOnly />
        <Textarea ref={areaRef} aria-label="Notes" />
      </>,
    );
    fireEvent.change(screen.getByLabelText("Kind"), { target: { value: "b" } });
    expect(onValueChange).toHaveBeenCalledWith("b");
    expect(selectRef.current?.tagName).toBe("SELECT");
    expect(inputRef.current).toBe(screen.getByLabelText("In"));
    expect(areaRef.current).toBe(screen.getByLabelText("Notes"));
  });
});

describe("Dialog", () => {
  function Screen({ onScreenEscape }: { onScreenEscape: () => void }) {
    const [open, setOpen] = useState(true);
    useHotkeys(ESCAPE_BINDINGS);
    ESCAPE_BINDINGS[0].handler = onScreenEscape;
    return (
      <>
        <input aria-label="screen field" />
        <Dialog open={open} onOpenChange={setOpen}>
          <DialogContent>
            <DialogTitle>Change period</DialogTitle>
            <input aria-label="dialog field" />
          </DialogContent>
        </Dialog>
      </>
    );
  }
  const ESCAPE_BINDINGS = [{ combo: "escape", handler: () => {}, allowInInputs: true }];

  it("closes on Escape before the screen sees it; the next Escape reaches the screen", () => {
    const onScreenEscape = vi.fn();
    const documentListener = vi.fn();
    document.addEventListener("keydown", documentListener);
    render(<Screen onScreenEscape={onScreenEscape} />);
    expect(screen.getByRole("dialog")).toHaveAttribute("aria-modal", "true");

    const consumed = !fireEvent.keyDown(screen.getByLabelText("dialog field"), { key: "Escape" });
    expect(consumed).toBe(true);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(onScreenEscape).not.toHaveBeenCalled();
    expect(documentListener).not.toHaveBeenCalled();

    fireEvent.keyDown(screen.getByLabelText("screen field"), { key: "Escape" });
    expect(onScreenEscape).toHaveBeenCalledTimes(1);
    document.removeEventListener("keydown", documentListener);
  });

  it("lets other keys through while open", () => {
    const listener = vi.fn();
    window.addEventListener("keydown", listener);
    render(
      <Dialog open onOpenChange={() => {}}>
        <DialogContent>x</DialogContent>
      </Dialog>,
    );
    fireEvent.keyDown(document.body, { key: "Enter" });
    expect(listener).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", listener);
  });

  it("renders and hears nothing while closed", () => {
    const onOpenChange = vi.fn();
    render(
      <Dialog open={false} onOpenChange={onOpenChange}>
        <DialogContent>hidden</DialogContent>
      </Dialog>,
    );
    expect(screen.queryByText("hidden")).toBeNull();
    expect(fireEvent.keyDown(document.body, { key: "Escape" })).toBe(true);
    expect(onOpenChange).not.toHaveBeenCalled();
  });

  it("closes on a click on the veil, not inside the content", () => {
    const onOpenChange = vi.fn();
    const onContentClick = vi.fn();
    render(
      <Dialog open onOpenChange={onOpenChange}>
        <DialogContent onClick={onContentClick}>
          <button type="button">inside</button>
        </DialogContent>
      </Dialog>,
    );
    const veil = document.querySelector("[data-dialog-overlay]")!;
    const inside = screen.getByRole("button", { name: "inside" });
    fireEvent.mouseDown(inside);
    fireEvent.click(inside);
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(onContentClick).toHaveBeenCalledTimes(1);
    // A press inside (selecting a field's text) released over the veil: the
    // browser clicks their common ancestor, the veil; the dialog stays.
    fireEvent.mouseDown(inside);
    fireEvent.click(veil);
    expect(onOpenChange).not.toHaveBeenCalled();
    fireEvent.mouseDown(veil);
    fireEvent.click(veil);
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });
});

describe("AmountCell", () => {
  it.each<[Parameters<typeof AmountCell>[0], string, string[]]>([
    [{ value: "0.00" }, "—", ["text-center", "text-muted-foreground"]],
    [{ value: "" }, "—", ["text-center"]],
    [{ value: null }, "—", ["text-center"]],
    [{ value: "0.00", showZero: true }, "0.00", ["text-right", "text-[13px]"]],
    [{ value: "0.00", total: true }, "0.00", ["font-semibold", "text-sm"]],
    [{ value: "1500.00", drCr: "cr" }, "1,500.00Cr", ["text-credit", "tnum", "font-mono"]],
    [{ value: 250, drCr: "dr" }, "250.00Dr", ["text-debit"]],
    [{ value: "0.01" }, "0.01", ["text-right"]],
    [{ value: "1234567.5", total: true, drCr: "dr" }, "12,34,567.50Dr", ["text-debit", "font-semibold"]],
  ])("%j shows %s", (props, text, classes) => {
    const { container } = render(<AmountCell {...props} />);
    const cell = container.firstElementChild!;
    expect(cell.textContent).toBe(text);
    expect(cell).toHaveClass(...classes);
  });

  it("keeps the inherited colour without a side and puts the suffix in small text", () => {
    const { container } = render(<AmountCell value="10" />);
    expect(container.firstElementChild!.className).not.toMatch(/text-(debit|credit)/);
    const { container: withSide } = render(<AmountCell value="10" drCr="cr" className="text-foreground" />);
    expect(withSide.querySelector("span")).toHaveClass("text-[11px]");
    expect(withSide.firstElementChild).toHaveClass("text-foreground");
    expect(withSide.firstElementChild).not.toHaveClass("text-credit");
  });
});

describe("StatCard and Badge", () => {
  it("shows the pulsing bar in place of a value while loading", () => {
    const { container, rerender } = render(<StatCard label="Cash" value="₹ 1,000.00" loading hint="All cash ledgers" />);
    expect(container.querySelector(".animate-pulse")).not.toBeNull();
    expect(screen.queryByText("₹ 1,000.00")).toBeNull();
    expect(screen.getByText("All cash ledgers")).toBeInTheDocument();
    rerender(<StatCard label="Cash" value="₹ 1,000.00" />);
    expect(screen.getByText("₹ 1,000.00")).toBeInTheDocument();
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("becomes a button with onClick", () => {
    const onClick = vi.fn();
    render(<StatCard label="Receivables" value="0" onClick={onClick} />);
    fireEvent.click(screen.getByRole("button", { name: /Receivables/ }));
    expect(onClick).toHaveBeenCalledTimes(1);
  });

  it("lets a tone override the default colours", () => {
    render(<Badge className="bg-credit-soft text-credit">active</Badge>);
    const badge = screen.getByText("active");
    expect(badge).toHaveClass("bg-credit-soft", "text-credit", "rounded-full");
    expect(badge).not.toHaveClass("bg-secondary");
  });
});
