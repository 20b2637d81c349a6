import type { AmountString, DrCr, IsoDate } from "@/ui";
import type { PageMeta } from "@/api";

export interface TrialBalanceNode {
  id: string;
  name: string;
  type: "group" | "ledger" | "computed";
  debit: AmountString;
  credit: AmountString;
  closingBalance?: AmountString;
  children: TrialBalanceNode[];
}

export interface TrialBalanceReport {
  rows: TrialBalanceNode[];
  totals?: { debit: AmountString; credit: AmountString };
  isBalanced: boolean;
  period?: { from: IsoDate; to?: IsoDate };
}

export interface LedgerStatementLine {
  voucherId: string;
  date: IsoDate;
  counterLedgerName: string;
  narration?: string | null;
  voucherTypeName: string;
  voucherNumber: string;
  debit: AmountString;
  credit: AmountString;
  runningBalance: AmountString;
  runningDrCr: DrCr;
}

export interface LedgerStatement {
  ledger: { name: string; groupName: string };
  period: { from: IsoDate; to?: IsoDate };
  openingBalance: AmountString;
  openingDrCr: DrCr;
  data: LedgerStatementLine[];
  totals: { debit: AmountString; credit: AmountString };
  closingBalance: AmountString;
  closingDrCr: DrCr;
}

export interface DayBookLine {
  id: string;
  date: IsoDate;
  partyLedgerName?: string | null;
  debitLedgerName: string;
  narration?: string;
  voucherTypeName: string;
  number: string;
  status: string;
  baseType: string;
  amount: AmountString;
}

export interface DayBookReport {
  data: DayBookLine[];
  summary?: { count: number; totalDebit: AmountString; totalCredit: AmountString };
}

export interface ReportTreeNode {
  id: string;
  name: string;
  type: "group" | "ledger" | "computed";
  closingBalance: AmountString;
  closingDrCr: DrCr;
  children: ReportTreeNode[];
}

export interface ProfitLossReport {
  trading: { debit: ReportTreeNode[]; credit: ReportTreeNode[]; grossProfit: AmountString; grossDrCr: DrCr };
  incomeStatement: { debit: ReportTreeNode[]; credit: ReportTreeNode[]; netProfit: AmountString; netDrCr: DrCr };
}

export interface BalanceSheetReport {
  liabilities: ReportTreeNode[];
  assets: ReportTreeNode[];
  totals: { liabilities: AmountString; assets: AmountString };
  isBalanced: boolean;
}

export interface OutstandingBill {
  refName: string;
  date: IsoDate;
  dueDate?: IsoDate | null;
  overdueDays: number;
  pending: AmountString;
}

export interface OutstandingParty {
  partyLedgerId: string;
  partyName: string;
  buckets: AmountString[];
  total: AmountString;
  bills: OutstandingBill[];
}

export interface OutstandingReport {
  data: OutstandingParty[];
  buckets?: string[];
  totals?: { buckets: AmountString[]; grand: AmountString };
}

export interface CostCentreNode {
  id: string;
  name: string;
  type: "category" | "costCentre";
  depth: number;
  debit: AmountString;
  credit: AmountString;
  net: AmountString;
  netDrCr: DrCr;
  children: CostCentreNode[];
}

export interface NetTotals {
  debit: AmountString;
  credit: AmountString;
  net: AmountString;
  netDrCr: DrCr;
}

export interface CostCentreReport {
  rows: CostCentreNode[];
  totals?: NetTotals;
}

export interface CostCentreDrillLine {
  voucherId: string;
  date: IsoDate;
  voucherNumber: string;
  ledgerName: string;
  narration: string | null;
  debit: AmountString;
  credit: AmountString;
}

export interface CostCentreDrillReport {
  data: CostCentreDrillLine[];
  meta: PageMeta;
  totals?: NetTotals;
  costCentre?: { name: string };
}

export interface ForexLine {
  voucherId: string;
  date: IsoDate;
  number: string | null;
  partyName: string | null;
  currencyCode: string | null;
  fcAmount: string | null;
  settleRate: string | null;
  glAmount: AmountString;
  type: "gain" | "loss";
}

export interface ForexGainLossReport {
  rows: ForexLine[];
  totals?: { gain: AmountString; loss: AmountString; net: AmountString; netDrCr: DrCr };
}

export interface BudgetRow {
  budgetId: string;
  type: "group" | "ledger";
  targetName: string | null;
  name: string;
  budget: AmountString;
  actual: AmountString;
  drCr: DrCr;
  variance: string;
  variancePct: number | string | null;
  status?: string | null;
}

export interface BudgetVsActualReport {
  rows: BudgetRow[];
  totals?: { budget: AmountString; actual: AmountString; variance: string; variancePct: number | string | null };
}
