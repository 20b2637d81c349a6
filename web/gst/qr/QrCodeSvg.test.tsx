import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as qr from "./qr";
import { QrCodeSvg } from "./QrCodeSvg";

afterEach(cleanup);

describe("QrCodeSvg", () => {
  it("draws one path of unit squares inside a 2-module quiet zone", () => {
    render(<QrCodeSvg value="" />);
    const svg = screen.getByRole("img", { name: "e-Invoice QR code" });
    expect(svg.getAttribute("viewBox")).toBe("0 0 25 25");
    expect([svg.getAttribute("width"), svg.getAttribute("height")]).toEqual(["128", "128"]);
    expect(svg.getAttribute("shape-rendering")).toBe("crispEdges");
    expect(svg.querySelector("rect")?.getAttribute("fill")).toBe("#ffffff");
    const paths = svg.querySelectorAll("path");
    expect(paths).toHaveLength(1);
    expect(paths[0].getAttribute("fill")).toBe("#000000");
    const d = paths[0].getAttribute("d")!;
    // The top-left finder's first row comes first: modules (0,0) to (6,0) shifted by the quiet zone.
    expect(d.startsWith("M2,2h1v1h-1zM3,2h1v1h-1zM4,2h1v1h-1z")).toBe(true);
    const matrix = qr.encodeQr("")!;
    const dark = matrix.modules.flat().filter(Boolean).length;
    expect(d.match(/M\d+,\d+h1v1h-1z/g)).toHaveLength(dark);
    expect(d.replace(/M\d+,\d+h1v1h-1z/g, "")).toBe("");
  });

  it("encodes again only when the text or the level changes, and draws nothing when it does not fit", () => {
    const spy = vi.spyOn(qr, "encodeQr");
    const { rerender, container } = render(<QrCodeSvg value="abc" size={110} className="x" />);
    rerender(<QrCodeSvg value="abc" size={200} className="y" />);
    expect(spy).toHaveBeenCalledTimes(1);
    rerender(<QrCodeSvg value="abc" ecc="H" size={200} />);
    rerender(<QrCodeSvg value="abcd" ecc="H" size={200} />);
    expect(spy).toHaveBeenCalledTimes(3);
    rerender(<QrCodeSvg value={"a".repeat(2332)} />);
    expect(container.innerHTML).toBe("");
    spy.mockRestore();
  });
});
