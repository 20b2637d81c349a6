/**
 * The shapes of the report and return answers, as far as their screens read them: every list is a
 * list, every figure a decimal text, every tree node has its children. A figure that is missing or
 * not a number makes the whole answer unreadable rather than a zero on a screen an accountant files
 * from.
 */
import { dataOf, decimal, flag, listOf, maybe, num, oneOf, pageMeta, record, side, text, treeOf, type Shape } from "./shape";

const drCr = oneOf("dr", "cr");
/** The two sides of a row or line: zero or empty means nothing on that side. */
const debitCredit = { debit: side, credit: side };
const totals = { debit: decimal, credit: decimal };
const netTotals = record({ ...totals, net: decimal, netDrCr: drCr });

export const trialBalanceAnswer = record({
  rows: listOf(treeOf({ id: text, name: text, type: text, ...debitCredit, closingBalance: maybe(decimal) })),
  totals: maybe(record(totals)),
  isBalanced: flag,
  period: maybe(record({ from: text })),
});

export const ledgerStatementAnswer = record({
  ledger: record({ name: text }),
  period: record({ from: text }),
  openingBalance: decimal,
  openingDrCr: drCr,
  data: listOf(record({ voucherId: text, date: text, ...debitCredit, runningBalance: decimal, runningDrCr: drCr })),
  totals: record(totals),
  closingBalance: decimal,
  closingDrCr: drCr,
});

export const dayBookAnswer = record({
  data: listOf(record({ id: text, date: text, number: text, status: text, baseType: text, amount: decimal })),
  summary: maybe(record({ count: num, totalDebit: decimal, totalCredit: decimal })),
});

const statementNode = treeOf({ id: text, name: text, type: text, closingBalance: decimal, closingDrCr: drCr });
const statementSide = (total: string, side: string): Shape =>
  record({ debit: listOf(statementNode), credit: listOf(statementNode), [total]: decimal, [side]: drCr });

export const profitLossAnswer = record({
  trading: statementSide("grossProfit", "grossDrCr"),
  incomeStatement: statementSide("netProfit", "netDrCr"),
});

export const balanceSheetAnswer = record({
  liabilities: listOf(statementNode),
  assets: listOf(statementNode),
  totals: record({ liabilities: decimal, assets: decimal }),
  isBalanced: flag,
});

export const outstandingAnswer = record({
  data: listOf(
    record({
      partyLedgerId: text,
      partyName: text,
      buckets: listOf(decimal),
      total: decimal,
      bills: listOf(record({ refName: text, date: text, overdueDays: num, pending: decimal })),
    }),
  ),
  buckets: maybe(listOf(text)),
  totals: maybe(record({ buckets: listOf(decimal), grand: decimal })),
});

export const costCentreReportAnswer = record({
  rows: listOf(treeOf({ id: text, name: text, type: text, ...debitCredit, net: decimal, netDrCr: drCr })),
  totals: maybe(netTotals),
});

export const costCentreDrillAnswer = record({
  data: listOf(record({ voucherId: text, date: text, ...debitCredit })),
  meta: pageMeta,
  totals: maybe(netTotals),
});

export const forexGainLossAnswer = record({
  rows: listOf(record({ voucherId: text, date: text, glAmount: decimal, type: oneOf("gain", "loss") })),
  totals: maybe(record({ gain: decimal, loss: decimal, net: decimal, netDrCr: drCr })),
});

export const budgetVsActualAnswer = record({
  rows: listOf(record({ budgetId: text, name: text, budget: decimal, actual: decimal, drCr })),
  totals: maybe(record({ budget: decimal, actual: decimal })),
});

const taxFigures = { taxableValue: decimal, cgst: decimal, sgst: decimal, igst: decimal, cess: decimal };
const gstr1Invoice = record({ voucherId: text, number: text, date: text, invoiceValue: decimal, placeOfSupply: text });
const partyGroup = record({ partyName: text, invoices: listOf(gstr1Invoice) });

export const gstr1Answer = record({
  totals: record(taxFigures),
  b2b: listOf(partyGroup),
  cdnr: listOf(partyGroup),
  b2cl: listOf(gstr1Invoice),
  b2cs: listOf(record({ ...taxFigures, placeOfSupply: text, gstRatePct: decimal })),
  hsnSummary: listOf(record({ ...taxFigures, totalQty: decimal })),
});

const headTaxes = record({ igst: decimal, cgst: decimal, sgst: decimal, cess: decimal });
export const gstr3bAnswer = record({
  outwardSupplies: record({
    taxable: record({ igst: decimal, cgst: decimal, sgst: decimal, cess: decimal, taxableValue: decimal }),
    zeroRated: record({ taxableValue: decimal, igst: decimal }),
    nilExempt: record({ taxableValue: decimal }),
  }),
  itc: record({ available: headTaxes, reversed: headTaxes, net: headTaxes }),
  netTaxPayable: headTaxes,
});

const stockFigures = {
  openingQty: decimal,
  openingValue: decimal,
  inQty: decimal,
  inValue: decimal,
  outQty: decimal,
  outValue: decimal,
  closingQty: decimal,
  closingValue: decimal,
};
export const stockSummaryAnswer = record({
  data: listOf(record({ stockItemId: text, name: text, ...stockFigures })),
  meta: record({ total: num }),
  totals: maybe(record({ openingValue: decimal, inValue: decimal, outValue: decimal, closingValue: decimal })),
});

export const stockItemMovementAnswer = record({
  item: record({ name: text, valuationMethod: text }),
  period: record({ from: text }),
  openingQty: decimal,
  openingValue: decimal,
  data: listOf(record({ voucherId: text, date: text, direction: text, qty: decimal, value: decimal, runningQty: decimal })),
  closingQty: decimal,
  closingValue: decimal,
});

export const godownSummaryAnswer = dataOf(record({}));

export const tdsSummaryAnswer = record({
  sections: listOf(
    record({
      sectionId: text,
      code: text,
      ratePct: decimal,
      deducteeCount: num,
      baseTotal: decimal,
      taxTotal: decimal,
      deductions: listOf(record({ deducteeLedgerId: text, deducteeName: text, voucherCount: num, baseAmount: decimal, taxAmount: decimal })),
    }),
  ),
  totals: maybe(record({ baseTotal: decimal, taxTotal: decimal })),
});
