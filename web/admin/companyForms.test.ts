import { describe, expect, it } from "vitest";
import type { Company } from "@/api";
import {
  DIALOG_STATE_CODE,
  GSTIN_LENGTH,
  NAME_REQUIRED,
  PROFILE_STATE_CODE,
  companyCreateBody,
  companyFormOf,
  companyRefusal,
  companyUpdateBody,
  stateCodeInput,
} from "./companyForms";

const company: Company = {
  id: "c1",
  name: "Kaveri Traders",
  gstin: "27AAACK1234F1Z5",
  stateCode: "27",
  address: { line1: "12 MG Road", line2: null, city: "Pune", state: "Maharashtra", pincode: "411001" },
  bankDetails: null,
  invoiceTerms: null,
};

describe("the profile's body", () => {
  const form = companyFormOf(company);

  it("reads null parts as empty texts and sends them back as they were", () => {
    expect(form.line2).toBe("");
    expect(form.bankName).toBe("");
    expect(JSON.stringify(companyUpdateBody(form))).toBe(
      JSON.stringify({
        name: "Kaveri Traders",
        gstin: "27AAACK1234F1Z5",
        stateCode: "27",
        address: { line1: "12 MG Road", line2: null, city: "Pune", state: "Maharashtra", pincode: "411001" },
        bankDetails: null,
        invoiceTerms: null,
      }),
    );
  });

  it.each([
    ["every address field blank (spaces count as blank)", { line1: " ", city: "", state: "\t", pincode: "" }, { address: null }],
    [
      "only the city",
      { line1: "", state: "", pincode: "", city: "  Nashik " },
      { address: { line1: null, line2: null, city: "Nashik", state: null, pincode: null } },
    ],
    [
      "only the UPI id",
      { upiId: " kaveri@upi " },
      { bankDetails: { bankName: null, accountNumber: null, ifsc: null, branch: null, upiId: "kaveri@upi" } },
    ],
    ["a blank GSTIN, state code and terms", { gstin: "  ", stateCode: "", invoiceTerms: " \n " }, { gstin: null, stateCode: null, invoiceTerms: null }],
    ["the name trimmed", { name: "  Kaveri Foods  " }, { name: "Kaveri Foods" }],
  ])("%s", (_name, patch, expected) => {
    expect(companyUpdateBody({ ...form, ...patch })).toMatchObject(expected);
  });
});

describe("refusals before anything is sent", () => {
  const ok = { name: "A", gstin: "", stateCode: "" };
  it.each([
    ["no name", { ...ok, name: "   " }, PROFILE_STATE_CODE, NAME_REQUIRED],
    ["14-character GSTIN", { ...ok, gstin: "27AAACK1234F1Z" }, PROFILE_STATE_CODE, GSTIN_LENGTH],
    ["16-character GSTIN", { ...ok, gstin: "27AAACK1234F1Z55" }, PROFILE_STATE_CODE, GSTIN_LENGTH],
    ["one-digit state code in the profile", { ...ok, stateCode: "2" }, PROFILE_STATE_CODE, PROFILE_STATE_CODE],
    ["one-digit state code in the dialog", { ...ok, stateCode: "2" }, DIALOG_STATE_CODE, DIALOG_STATE_CODE],
    ["a 15-character GSTIN of any content", { ...ok, gstin: "not-a-real-one!" }, PROFILE_STATE_CODE, null],
    ["blank GSTIN and state code", ok, PROFILE_STATE_CODE, null],
  ])("%s", (_name, fields, stateCodeText, refusal) => expect(companyRefusal(fields, stateCodeText)).toBe(refusal));

  it.each([
    ["2a7", "27"],
    ["x", ""],
    ["123", "12"],
    ["0 9", "09"],
  ])("the state code typed as %j keeps %j", (typed, kept) => expect(stateCodeInput(typed)).toBe(kept));

  it("the texts differ between the profile and the dialog", () => {
    expect(PROFILE_STATE_CODE).toBe("State code must be exactly 2 digits (or left blank).");
    expect(DIALOG_STATE_CODE).toBe("State code must be exactly 2 digits.");
  });
});

describe("a new company's body", () => {
  it.each([
    ["the typed state code wins", { gstin: "29AAACK1234F1Z5", stateCode: "33" }, "33", "29AAACK1234F1Z5"],
    ["else the GSTIN's first two characters", { gstin: " 29AAACK1234F1Z5 ", stateCode: "" }, "29", "29AAACK1234F1Z5"],
    ["else 27", { gstin: "", stateCode: " " }, "27", null],
  ])("%s", (_name, fields, stateCode, gstin) => {
    const body = companyCreateBody({ name: " Narmada Exports ", fyStart: "2026-04-01", ...fields });
    expect(Object.keys(body)).toEqual(["name", "gstin", "stateCode", "fyStart"]);
    expect(body).toEqual({ name: "Narmada Exports", gstin, stateCode, fyStart: "2026-04-01" });
  });
});
