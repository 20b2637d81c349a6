import { describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { ApiError, NETWORK_ERROR_MESSAGE } from "@/api/http";
import { LoadError, readFailureText } from "./LoadError";

describe("readFailureText", () => {
  it.each<[string, unknown, string]>([
    ["an unreadable answer", new ApiError(200, "UNREADABLE_ANSWER", "The server's answer could not be read."), "The server's answer could not be read."],
    ["a refusal in the server's words", new ApiError(403, "FORBIDDEN", "You do not have permission to manage users"), "You do not have permission to manage users"],
    ["a refusal without words", new ApiError(403, "INTERNAL", "Request failed with status 403"), "You do not have permission to view the members."],
    ["no answer", new ApiError(0, "NETWORK_ERROR", NETWORK_ERROR_MESSAGE), NETWORK_ERROR_MESSAGE],
    ["a server failure with a message", new ApiError(500, "INTERNAL", "Database is down"), "Could not load the members. Database is down"],
    ["a proxy's error page", new ApiError(502, "INTERNAL", "Request failed with status 502"), "Could not load the members."],
    ["an error of the page itself", new TypeError("x is undefined"), "Could not load the members."],
  ])("%s", (_name, error, text) => {
    expect(readFailureText(error, "the members")).toBe(text);
    expect(text).not.toMatch(/API running/);
  });
});

describe("LoadError", () => {
  it("offers Retry always and Back only where the screen has a way back", () => {
    const retry = vi.fn();
    const back = vi.fn();
    const error = new ApiError(200, "UNREADABLE_ANSWER", "The server's answer could not be read.");
    render(<LoadError error={error} what="the day book" onRetry={retry} onBack={back} />);
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    fireEvent.click(screen.getByRole("button", { name: "Back" }));
    expect([retry.mock.calls.length, back.mock.calls.length]).toEqual([1, 1]);
    cleanup();
    render(<LoadError error={error} what="the day book" onRetry={retry} />);
    expect(screen.queryByRole("button", { name: "Back" })).toBeNull();
    expect(screen.getByRole("alert").textContent).toContain("The server's answer could not be read.");
  });
});
