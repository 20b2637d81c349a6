import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { SaveHold, focusToGiveBack } from "./SaveHold";

afterEach(cleanup);

function Form({ saving }: { saving: boolean }) {
  return (
    <>
      <SaveHold saving={saving}>
        <input aria-label="Description" defaultValue="Steel" />
      </SaveHold>
      <input aria-label="Palette" />
    </>
  );
}

describe("SaveHold", () => {
  it("takes no keys while saving and takes them again after", async () => {
    const user = userEvent.setup();
    const { rerender } = render(<Form saving />);
    const box = screen.getByLabelText<HTMLInputElement>("Description");
    await user.type(box, " rods");
    expect(box.value).toBe("Steel");
    expect(box.closest("fieldset")?.getAttribute("aria-busy")).toBe("true");
    rerender(<Form saving={false} />);
    await user.type(box, " rods");
    expect(box.value).toBe("Steel rods");
  });
});

describe("focusToGiveBack", () => {
  it.each([
    ["the field lost the focus to nothing: it takes it back", "blur", "Description"],
    ["the field kept the focus: it stays", "keep", "Description"],
    ["a palette took the focus meanwhile: the palette keeps it", "palette", "Palette"],
    ["the field is gone (a fresh form): nothing takes it", "remove", null],
  ] as const)("%s", (_case, meanwhile, focusedAfter) => {
    const { rerender } = render(<Form saving={false} />);
    screen.getByLabelText("Description").focus();
    const giveBack = focusToGiveBack();
    if (meanwhile === "blur") (document.activeElement as HTMLElement).blur();
    if (meanwhile === "palette") screen.getByLabelText("Palette").focus();
    if (meanwhile === "remove") {
      rerender(<input aria-label="Other" />);
      (document.activeElement as HTMLElement).blur();
    }
    giveBack();
    expect(document.activeElement?.getAttribute("aria-label") ?? null).toBe(focusedAfter);
  });

  it("does nothing when no field had the focus as the save started", () => {
    render(<Form saving={false} />);
    const giveBack = focusToGiveBack();
    giveBack();
    expect(document.activeElement).toBe(document.body);
  });
});
