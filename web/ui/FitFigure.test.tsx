import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { cleanup, render } from "@testing-library/react";
import { FitFigure } from "./FitFigure";

// jsdom lays nothing out: a figure here is as wide as its characters at 0.6 em each (a monospace
// face), in a box of BOX pixels, with 24 px type unless the figure sets its own.
const BOX = 160;
const saved = {
  scrollWidth: Object.getOwnPropertyDescriptor(HTMLElement.prototype, "scrollWidth"),
  clientWidth: Object.getOwnPropertyDescriptor(HTMLElement.prototype, "clientWidth"),
};

beforeEach(() => {
  // The type size a class would give it.
  const sheet = document.createElement("style");
  sheet.textContent = "[data-figure] { font-size: 24px; }";
  document.head.append(sheet);
  Object.defineProperty(HTMLElement.prototype, "clientWidth", { configurable: true, get: () => BOX });
  Object.defineProperty(HTMLElement.prototype, "scrollWidth", {
    configurable: true,
    get(this: HTMLElement) {
      const size = Number.parseFloat(this.style.fontSize) || 24;
      const wide = (this.textContent ?? "").length * size * 0.6;
      // Wrapped, the text takes as many lines as it needs and is never wider than its box.
      return this.style.whiteSpace === "normal" ? Math.min(wide, BOX) : wide;
    },
  });
});

afterEach(() => {
  cleanup();
  document.head.querySelectorAll("style").forEach((sheet) => sheet.remove());
  for (const [name, descriptor] of Object.entries(saved)) {
    if (descriptor) Object.defineProperty(HTMLElement.prototype, name, descriptor);
  }
});

describe("FitFigure", () => {
  it.each([
    // figure, smallest type, the type it is drawn in, whether it wraps
    ["1,250.00", 14, "", ""],
    ["₹ 12,34,567.00", 14, "19px", ""],
    ["₹ 99,99,99,999.99", 14, "15px", ""],
    ["₹ 99,99,99,99,999.99", 14, "14px", "normal"],
  ])("%s in a 160 px box (smallest type %i px): type %s, wrap %s", (figure, minSize, size, wrap) => {
    const { container } = render(<FitFigure minSize={minSize}>{figure}</FitFigure>);
    const el = container.querySelector<HTMLElement>("[data-figure]")!;
    expect(el.textContent).toBe(figure);
    expect(el.style.fontSize).toBe(size);
    expect(el.style.whiteSpace).toBe(wrap);
    expect(el.scrollWidth).toBeLessThanOrEqual(el.clientWidth);
  });

  it("measures again when the figure changes: a short one goes back to full size", () => {
    const { container, rerender } = render(<FitFigure minSize={12}>₹ 99,99,99,999.99</FitFigure>);
    const el = container.querySelector<HTMLElement>("[data-figure]")!;
    expect(el.style.fontSize).not.toBe("");
    rerender(<FitFigure minSize={12}>0.00</FitFigure>);
    expect(el.style.fontSize).toBe("");
  });
});
