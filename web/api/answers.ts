/**
 * The shapes of the server's read answers, one per answer, as far as the client reads them. The
 * operations of the endpoint tables pass them to the request layer, which refuses a 2xx of
 * another shape. A shape used only by the screens behind sign-in stays out of the sign-in chunks,
 * since it is reached only through the operation that reads it.
 */
import {
  any,
  dataOf,
  decimal,
  flag,
  listOf,
  maybe,
  num,
  oneOf,
  pagedOf,
  record,
  text,
  treeOf,
  type Shape,
} from "./shape";

const drCr = oneOf("dr", "cr");
const named = { id: text, name: text };

// ---- session and companies ----

const companySummary = record(named);
export const companyListAnswer = pagedOf(companySummary);
const address = maybe(record({ line1: maybe(text), city: maybe(text), state: maybe(text), pincode: maybe(text) }));
export const companyAnswer = record({
  ...named,
  gstin: maybe(text),
  stateCode: maybe(text),
  address,
  bankDetails: maybe(record({ bankName: maybe(text), accountNumber: maybe(text), ifsc: maybe(text) })),
  invoiceTerms: maybe(text),
});
export const financialYearsAnswer = dataOf(record({ id: text, label: text, isClosed: flag }));

// ---- accounts ----

export const accountGroupNode = treeOf({ ...named, parentId: maybe(text), nature: text });
export const accountGroupTreeAnswer = dataOf(accountGroupNode);
/** The picker reads a ledger's name and balance; the list and the ledger's own page its opening too. */
export const ledgerRow = record({
  ...named,
  groupId: maybe(text),
  openingBalance: maybe(decimal),
  openingDrCr: maybe(drCr),
  closingBalance: maybe(decimal),
  closingDrCr: maybe(drCr),
});
export const ledgerPageAnswer = pagedOf(ledgerRow);
export const ledgerAnswer = ledgerRow;

// ---- masters ----

export const masterTreeAnswer = dataOf(treeOf({ ...named, parentId: maybe(text) }));
export const namedListAnswer = dataOf(record(named));
export const unitListAnswer = dataOf(record({ ...named, symbol: text, isCompound: flag, conversion: maybe(decimal) }));
export const costCategoryListAnswer = dataOf(record({ ...named, allocateRevenue: flag, allocateNonRevenue: flag }));
export const tdsSectionListAnswer = dataOf(
  record({
    id: text,
    code: text,
    nature: text,
    sectionType: oneOf("tds", "tcs"),
    ratePct: decimal,
    thresholdSingle: maybe(decimal),
    thresholdAnnual: maybe(decimal),
    isActive: flag,
  }),
);
export const currencyListAnswer = dataOf(
  record({ id: text, code: text, name: text, symbol: maybe(text), decimalPlaces: num, isBase: flag, isActive: flag }),
);
export const exchangeRateListAnswer = dataOf(record({ id: text, rateDate: text, rate: decimal }));
export const budgetListAnswer = dataOf(
  record({ ...named, financialYearId: text, targetType: oneOf("group", "ledger"), targetId: text, period: text, scenario: maybe(text), amount: decimal, drCr }),
);
export const scenarioListAnswer = dataOf(text);

// ---- stock ----

export const stockItemPageAnswer = pagedOf(
  record({ ...named, hsnSac: maybe(text), gstRate: maybe(decimal), unit: maybe(text), closingQty: maybe(decimal), closingValue: maybe(decimal), isBatchTracked: flag }),
);
export const stockItemAnswer = record({ ...named, gstRate: maybe(decimal), openingQty: maybe(decimal), openingValue: maybe(decimal) });
export const batchListAnswer = dataOf(record({ ...named, mfgDate: maybe(text), expiryDate: maybe(text) }));

// ---- vouchers ----

export const voucherTypeListAnswer = dataOf(record({ ...named, baseType: text, isSystem: flag }));
export const voucherPageAnswer = pagedOf(record({ id: text, date: text, number: text, amount: decimal }));
const entryRecord = record({ ledgerId: text, ledgerName: text, drCr, amount: decimal });
export const voucherAnswer = record({
  id: text,
  number: text,
  date: text,
  status: text,
  baseType: text,
  isGst: flag,
  amount: decimal,
  entries: maybe(listOf(entryRecord)),
  gstInvoice: maybe(record({ lines: listOf(record({ ledgerId: text, taxableValue: decimal })) })),
});
export const printAnswer = record({
  company: record({}),
  invoice: record({ number: text }),
  lines: listOf(record({})),
  hsnSummary: listOf(record({})),
  totals: record({}),
});
export const syncPullAnswer = record({
  ledgers: maybe(listOf(ledgerRow)),
  accountGroups: maybe(listOf(record({ ...named, parentId: maybe(text), nature: text }))),
  voucherTypes: maybe(listOf(record({ ...named, baseType: text }))),
  cursor: maybe(text),
});

// ---- firm ----

const member = record({ id: text, name: text, email: text, role: text });
const invite = record({ id: text, email: text, role: text, expiresAt: maybe(text) });
/** The firm's lists come bare or inside `data`. */
const bareOrData = (row: Shape): Shape => (value) => listOf(row)(value) || dataOf(row)(value);
export const memberListAnswer = bareOrData(member);
export const inviteListAnswer = bareOrData(invite);
const importCount = maybe(record({ created: maybe(num) }));
export const importAnswer = record({
  counts: record({ groups: importCount, ledgers: importCount, units: importCount, stockItems: importCount, vouchers: importCount }),
  warnings: maybe(listOf(text)),
  errors: maybe(listOf(text)),
  issues: maybe(listOf(any)),
});
