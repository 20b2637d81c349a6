import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { DrCr } from "@/ui";
import { DrCrToggle } from "./DrCrToggle";

function Harness({ disabled = false }: { disabled?: boolean }) {
  const [side, setSide] = useState<DrCr>("dr");
  return <DrCrToggle value={side} onChange={setSide} disabled={disabled} />;
}

afterEach(cleanup);

describe("DrCrToggle", () => {
  it.each([
    ["ArrowRight", "Cr"],
    ["c", "Cr"],
    ["C", "Cr"],
    [" ", "Cr"],
    ["ArrowLeft", "Dr"],
    ["d", "Dr"],
    ["x", "Dr"],
  ])("%j selects %s from Dr", (key, selected) => {
    render(<Harness />);
    const group = screen.getByRole("radiogroup", { name: "Debit or credit" });
    const event = fireEvent.keyDown(group, { key });
    expect(screen.getByRole("radio", { checked: true })).toHaveTextContent(selected);
    expect(event).toBe(key === "x"); // handled keys have their default prevented
  });

  it("is one tab stop, Space flips each time, and a disabled pill ignores keys and leaves the tab order", () => {
    const { unmount } = render(<Harness />);
    const group = screen.getByRole("radiogroup");
    expect(group).toHaveAttribute("tabindex", "0");
    for (const radio of screen.getAllByRole("radio")) expect(radio).toHaveAttribute("tabindex", "-1");
    fireEvent.keyDown(group, { key: " " });
    fireEvent.keyDown(group, { key: " " });
    expect(screen.getByRole("radio", { checked: true })).toHaveTextContent("Dr");
    unmount();
    render(<Harness disabled />);
    const off = screen.getByRole("radiogroup");
    expect(off).toHaveAttribute("tabindex", "-1");
    fireEvent.keyDown(off, { key: "c" });
    expect(screen.getByRole("radio", { checked: true })).toHaveTextContent("Dr");
  });
});
