// Returns and stock reports: GSTR-1, GSTR-3B, stock summary and movement, TDS/TCS summary.
// The screens load on demand through routes.ts; these are their pure helpers.
export { firstOfMonth, downloadJson, returnFileName } from "./exportJson";
export { GSTR1_TABS, partyGroupKey, partyGroupValue, noteTag } from "./gstr1/gstr1";
export { gstr3bSections } from "./gstr3b/gstr3b";
export { VALUATION_OPTIONS, qtyValueText, valuationTag } from "./stock/stockCells";
export { partyCountText, taxTypeTexts, toggleAll } from "./tds/tdsSummary";
export type * from "./types";
