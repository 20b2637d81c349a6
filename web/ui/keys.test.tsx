import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { isEditableTarget, matchesCombo, matchesKeySpec } from "./keys";
import { FunctionKeyBar, type FunctionKeyItem } from "./FunctionKeyBar";
import { useHotkeys, type HotkeyBinding } from "./useHotkeys";

afterEach(cleanup);

type Mods = { ctrl?: boolean; alt?: boolean; shift?: boolean; meta?: boolean };
const key = (name: string, mods: Mods = {}) => ({
  key: name,
  ctrlKey: !!mods.ctrl,
  altKey: !!mods.alt,
  shiftKey: !!mods.shift,
  metaKey: !!mods.meta,
});

describe("bar key notation", () => {
  it.each<[string, ReturnType<typeof key>, boolean]>([
    ["F5", key("F5"), true],
    ["F5", key("F5", { shift: true }), true],
    ["F5", key("F5", { alt: true }), false],
    ["F5", key("F5", { ctrl: true }), false],
    ["F5", key("F5", { meta: true }), false],
    ["F5", key("F6"), false],
    ["Alt+E", key("e", { alt: true }), true],
    ["Alt+E", key("E", { alt: true, shift: true }), true],
    ["Alt+E", key("e", { alt: true, ctrl: true }), false],
    ["Alt+E", key("e"), false],
    ["Ctrl+F5", key("F5", { ctrl: true }), true],
    ["Ctrl+Alt+D", key("d", { ctrl: true, alt: true }), true],
    ["Esc", key("Escape"), true],
    ["Esc", key("Escape", { shift: true }), true],
    ["Esc", key("Escape", { ctrl: true }), false],
    ["f2", key("F2"), true], // the key name is compared without regard to case
    ["alt+E", key("e", { alt: true }), false], // modifier words are case-sensitive:
    ["alt+E", key("e"), true], // a lower-case "alt" asks for no Alt
  ])("%s against %j → %s", (spec, event, result) => {
    expect(matchesKeySpec(spec, event as KeyboardEvent)).toBe(result);
  });
});

describe("hot-key combo notation", () => {
  it.each<[string, ReturnType<typeof key>, boolean]>([
    ["ctrl+a", key("a", { ctrl: true }), true],
    ["ctrl+a", key("A", { ctrl: true }), true],
    ["ctrl+a", key("a", { ctrl: true, shift: true }), false],
    ["alt+n", key("n", { alt: true }), true],
    ["alt+n", key("N", { alt: true, shift: true }), false],
    ["Alt + N", key("n", { alt: true }), true],
    ["escape", key("Escape"), true],
    ["escape", key("Escape", { shift: true }), false],
    ["esc", key("Escape"), false], // "Esc" is a bar-only name
    ["f1", key("F1"), true],
    ["f1", key("F1", { meta: true }), false],
    ["ctrl+shift+p", key("P", { ctrl: true, shift: true }), true],
    ["meta+k", key("k", { meta: true }), true],
    ["cmd+k", key("k", { meta: true }), true],
    ["CMD+K", key("K", { meta: true }), true],
    ["cmd+k", key("k", { ctrl: true }), false],
  ])("%s against %j → %s", (combo, event, result) => {
    expect(matchesCombo(event as KeyboardEvent, combo)).toBe(result);
  });
});

describe("isEditableTarget", () => {
  it("knows fields, rich text and everything else", () => {
    document.body.innerHTML = `
      <input id="i"><input id="c" type="checkbox"><textarea id="t"></textarea><select id="s"></select>
      <div id="rich" contenteditable="true"><p><b id="inner">x</b></p></div>
      <div contenteditable><span id="empty-attr">x</span></div>
      <div contenteditable="true"><span id="off" contenteditable="false">x</span></div>
      <button id="b">b</button><div id="d"></div>`;
    const byId = (id: string) => document.getElementById(id);
    for (const id of ["i", "c", "t", "s", "rich", "inner", "empty-attr"]) {
      expect(isEditableTarget(byId(id)), id).toBe(true);
    }
    for (const id of ["off", "b", "d"]) expect(isEditableTarget(byId(id)), id).toBe(false);
    expect(isEditableTarget(document)).toBe(false);
    expect(isEditableTarget(window)).toBe(false);
    expect(isEditableTarget(null)).toBe(false);
  });
});

function press(target: Element | Document | Window, name: string, mods: Mods = {}) {
  return fireEvent.keyDown(target, key(name, mods));
}

describe("FunctionKeyBar", () => {
  it("lets the first enabled item with an action win, also inside a text field, without stopping the key", () => {
    const calls: string[] = [];
    const keys: FunctionKeyItem[] = [
      { key: "F2", label: "Date", disabled: true, onTrigger: () => calls.push("disabled F2") },
      { key: "F2", label: "Shown only" },
      { key: "F2", label: "Period", onTrigger: () => calls.push("F2") },
      { key: "F2", label: "Second", onTrigger: () => calls.push("second F2") },
    ];
    const screenHandler = vi.fn();
    window.addEventListener("keydown", screenHandler);
    render(
      <>
        <input aria-label="field" />
        <FunctionKeyBar keys={keys} rightKeys={[{ key: "Esc", label: "Quit", onTrigger: () => calls.push("Esc") }]} />
      </>,
    );
    const field = screen.getByLabelText("field");
    expect(press(field, "F2")).toBe(false); // default prevented
    press(field, "Escape");
    press(document.body, "F2", { alt: true });
    expect(calls).toEqual(["F2", "Esc"]);
    expect(screenHandler).toHaveBeenCalledTimes(3);
    window.removeEventListener("keydown", screenHandler);
  });

  it("shows its items, runs them on click, and drops its keys when it goes", () => {
    const onTrigger = vi.fn();
    const view = render(
      <FunctionKeyBar
        keys={[
          { key: "F4", label: "Contra", onTrigger, active: true },
          { key: "F5", label: "Payment", disabled: true, onTrigger },
        ]}
        rightKeys={[]}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: /F4\s*Contra/ }));
    expect(onTrigger).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("button", { name: /F5\s*Payment/ })).toBeDisabled();
    view.unmount();
    press(document.body, "F4");
    expect(onTrigger).toHaveBeenCalledTimes(1);
  });

  it("uses the latest items after a re-render", () => {
    const first = vi.fn();
    const second = vi.fn();
    const view = render(<FunctionKeyBar keys={[{ key: "F9", label: "x", onTrigger: first }]} />);
    view.rerender(<FunctionKeyBar keys={[{ key: "F9", label: "x", onTrigger: second }]} />);
    press(document.body, "F9");
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);
  });
});

describe("useHotkeys", () => {
  it("skips fields unless allowed, keeps the default when asked, and stops at the first binding that acts", () => {
    const calls: string[] = [];
    const bindings: HotkeyBinding[] = [
      { combo: "alt+n", handler: () => calls.push("alt+n") },
      { combo: "ctrl+a", handler: () => calls.push("ctrl+a"), allowInInputs: true },
      { combo: "ctrl+a", handler: () => calls.push("ctrl+a again"), allowInInputs: true },
      { combo: "f1", handler: () => calls.push("f1"), preventDefault: false },
      { combo: "escape", handler: () => calls.push("escape outside") },
    ];
    const input = document.createElement("input");
    document.body.appendChild(input);
    const hook = renderHook(() => useHotkeys(bindings));

    expect(press(input, "n", { alt: true })).toBe(true); // skipped: nothing prevented
    expect(press(input, "a", { ctrl: true })).toBe(false);
    expect(press(document.body, "n", { alt: true })).toBe(false);
    expect(press(document.body, "F1")).toBe(true); // handler ran, default kept
    press(input, "Escape");
    press(document.body, "Escape");
    expect(calls).toEqual(["ctrl+a", "alt+n", "f1", "escape outside"]);

    hook.unmount();
    press(document.body, "n", { alt: true });
    expect(calls).toHaveLength(4);
    input.remove();
  });

  it("runs both a bar item and a screen's hot key bound to the same key", () => {
    const bar = vi.fn();
    const hot = vi.fn();
    function Screen() {
      useHotkeys(HOT);
      return <FunctionKeyBar keys={[{ key: "F1", label: "Expand", onTrigger: bar }]} />;
    }
    const HOT: HotkeyBinding[] = [{ combo: "f1", handler: hot }];
    render(<Screen />);
    press(document.body, "F1");
    expect(bar).toHaveBeenCalledTimes(1);
    expect(hot).toHaveBeenCalledTimes(1);
  });
});
