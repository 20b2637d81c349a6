// Seed data of the API double. Every run builds exactly the same books.
//
// Demo sign-in (README):   demo@quorvantix.in / demo1234   — owner of "Kaveri Enterprises"
//
// Other users (password: the part before "@" followed by 1234, e.g. admin1234):
//   admin@quorvantix.in       admin        effectivePermissions sent (all thirteen)
//   accountant@quorvantix.in  accountant   no effectivePermissions (the role table applies)
//   dataentry@quorvantix.in   data_entry   effectivePermissions sent (the role's own list)
//   auditor@quorvantix.in     auditor      no effectivePermissions
//   restricted@quorvantix.in  accountant   effectivePermissions sent without "masters:write"
//   multi@quorvantix.in       accountant of "Kaveri Enterprises" and owner of "Narmada Textiles":
//                             login without a firm answers the firm choice
//
// Firm "Kaveri Enterprises": companies "Kaveri Traders Pvt Ltd" (Maharashtra, 27; financial
// years 2026-27 open and 2025-26 closed; vouchers from April to November 2026) and
// "Kaveri Exports LLP" (Karnataka, 29; 2025-26 still open, then 2026-27; vouchers in both;
// journals numbered by hand).
// Firm "Narmada Textiles": one company, "Narmada Textiles Pvt Ltd" (Gujarat, 24).

import { buildVoucher, closingBalances, ledgerByName, nextVoucherNumber } from "./books";
import type {
  BaseType,
  CompanyBook,
  CompanyRec,
  DoubleState,
  GroupRec,
  LedgerRec,
  Role,
  TreeNodeRec,
  UserRec,
  VoucherRec,
} from "./state";
import { BASE_TYPES, plainLedger } from "./state";
import {
  addDays,
  fyLabel,
  makeGstin,
  paiseText,
  parsePaise,
  seededRandom,
  stableId,
  withClock,
  withIdSource,
} from "./util";

export const DEMO_EMAIL = "demo@quorvantix.in";
export const DEMO_PASSWORD = "demo1234";

export const ALL_PERMISSIONS = [
  "masters:read",
  "masters:write",
  "vouchers:read",
  "vouchers:create",
  "vouchers:edit",
  "vouchers:delete",
  "reports:view",
  "gst:manage",
  "imports:run",
  "export:run",
  "users:manage",
  "settings:manage",
  "billing:manage",
];

const DATA_ENTRY_PERMISSIONS = ["masters:read", "vouchers:read", "vouchers:create", "vouchers:edit", "reports:view"];

export interface SeedUser {
  email: string;
  password: string;
  name: string;
  memberships: { tenant: "kaveri" | "narmada"; role: Role; effectivePermissions?: string[] }[];
}

export const SEED_USERS: SeedUser[] = [
  { email: DEMO_EMAIL, password: DEMO_PASSWORD, name: "Anita Deshpande", memberships: [{ tenant: "kaveri", role: "owner" }] },
  { email: "admin@quorvantix.in", password: "admin1234", name: "Rahul Iyer", memberships: [{ tenant: "kaveri", role: "admin", effectivePermissions: ALL_PERMISSIONS }] },
  { email: "accountant@quorvantix.in", password: "accountant1234", name: "Meera Kulkarni", memberships: [{ tenant: "kaveri", role: "accountant" }] },
  { email: "dataentry@quorvantix.in", password: "dataentry1234", name: "Sunil Pawar", memberships: [{ tenant: "kaveri", role: "data_entry", effectivePermissions: DATA_ENTRY_PERMISSIONS }] },
  { email: "auditor@quorvantix.in", password: "auditor1234", name: "Farah Khan", memberships: [{ tenant: "kaveri", role: "auditor" }] },
  {
    email: "restricted@quorvantix.in",
    password: "restricted1234",
    name: "Vikram Joshi",
    memberships: [{ tenant: "kaveri", role: "accountant", effectivePermissions: ALL_PERMISSIONS.filter((p) => p !== "masters:write" && !["users:manage", "settings:manage", "billing:manage"].includes(p)) }],
  },
  {
    email: "multi@quorvantix.in",
    password: "multi1234",
    name: "Kiran Shah",
    memberships: [
      { tenant: "kaveri", role: "accountant" },
      { tenant: "narmada", role: "owner" },
    ],
  },
];

// ---- the chart every company starts with -----------------------------------------------------

const CHART: [name: string, parent: string | null, nature: GroupRec["nature"]][] = [
  ["Capital Account", null, "liability"],
  ["Reserves & Surplus", "Capital Account", "liability"],
  ["Loans (Liability)", null, "liability"],
  ["Bank OD A/c", "Loans (Liability)", "liability"],
  ["Secured Loans", "Loans (Liability)", "liability"],
  ["Unsecured Loans", "Loans (Liability)", "liability"],
  ["Current Liabilities", null, "liability"],
  ["Duties & Taxes", "Current Liabilities", "liability"],
  ["Provisions", "Current Liabilities", "liability"],
  ["Sundry Creditors", "Current Liabilities", "liability"],
  ["Fixed Assets", null, "asset"],
  ["Investments", null, "asset"],
  ["Current Assets", null, "asset"],
  ["Bank Accounts", "Current Assets", "asset"],
  ["Cash-in-Hand", "Current Assets", "asset"],
  ["Deposits (Asset)", "Current Assets", "asset"],
  ["Loans & Advances (Asset)", "Current Assets", "asset"],
  ["Stock-in-Hand", "Current Assets", "asset"],
  ["Sundry Debtors", "Current Assets", "asset"],
  ["Suspense A/c", null, "liability"],
  ["Sales Accounts", null, "income"],
  ["Purchase Accounts", null, "expense"],
  ["Direct Incomes", null, "income"],
  ["Indirect Incomes", null, "income"],
  ["Direct Expenses", null, "expense"],
  ["Indirect Expenses", null, "expense"],
];

const TYPE_NAMES: Record<BaseType, [string, string]> = {
  contra: ["Contra", "CTR"],
  payment: ["Payment", "PMT"],
  receipt: ["Receipt", "RCT"],
  journal: ["Journal", "JNL"],
  sales: ["Sales", "INV"],
  purchase: ["Purchase", "PUR"],
  debit_note: ["Debit Note", "DN"],
  credit_note: ["Credit Note", "CN"],
};

const BASE_LEDGERS: [name: string, group: string][] = [
  ["Cash", "Cash-in-Hand"],
  ["Round Off", "Indirect Expenses"],
  ["Output CGST", "Duties & Taxes"],
  ["Output SGST", "Duties & Taxes"],
  ["Output IGST", "Duties & Taxes"],
  ["Output Cess", "Duties & Taxes"],
  ["Input CGST", "Duties & Taxes"],
  ["Input SGST", "Duties & Taxes"],
  ["Input IGST", "Duties & Taxes"],
  ["Input Cess", "Duties & Taxes"],
  ["TDS Payable", "Duties & Taxes"],
  ["TCS Payable", "Duties & Taxes"],
  ["Suspense", "Suspense A/c"],
];

export const STATE_NAMES: Record<string, string> = {
  "07": "Delhi",
  "08": "Rajasthan",
  "09": "Uttar Pradesh",
  "19": "West Bengal",
  "24": "Gujarat",
  "27": "Maharashtra",
  "29": "Karnataka",
  "32": "Kerala",
  "33": "Tamil Nadu",
  "36": "Telangana",
};

const CITIES: Record<string, [city: string, pincode: string]> = {
  "07": ["New Delhi", "110001"],
  "08": ["Jaipur", "302001"],
  "09": ["Noida", "201301"],
  "19": ["Kolkata", "700001"],
  "24": ["Ahmedabad", "380009"],
  "27": ["Pune", "411001"],
  "29": ["Bengaluru", "560001"],
  "32": ["Kochi", "682011"],
  "33": ["Chennai", "600002"],
  "36": ["Hyderabad", "500001"],
};

/** Everything a new company starts with: the chart, voucher types, tax ledgers, a unit, a godown, INR, sections. */
export function emptyBook(company: CompanyRec, fyStarts: string[], closed: boolean[], key = company.id): CompanyBook {
  const id = (kind: string, name: string) => stableId(`${key}:${kind}:${name}`);
  const book: CompanyBook = {
    company,
    years: fyStarts.map((start, i) => ({
      id: id("fy", start),
      label: fyLabel(start),
      startDate: start,
      endDate: addDays(`${Number(start.slice(0, 4)) + 1}${start.slice(4)}`, -1),
      isClosed: closed[i] ?? false,
    })),
    groups: new Map(),
    ledgers: new Map(),
    voucherTypes: new Map(),
    vouchers: new Map(),
    clientIds: new Map(),
    numberSeq: new Map(),
    costCentres: new Map(),
    costCategories: new Map(),
    stockGroups: new Map(),
    stockCategories: new Map(),
    godowns: new Map(),
    units: new Map(),
    stockItems: new Map(),
    batches: new Map(),
    tdsSections: new Map(),
    currencies: new Map(),
    rates: new Map(),
    budgets: new Map(),
  };
  const created = company.createdAt;
  for (const [name, parent, nature] of CHART) {
    const g: GroupRec = { id: id("group", name), name, parentId: parent ? id("group", parent) : null, nature, isSystem: true, seq: 0, createdAt: created };
    book.groups.set(g.id, g);
  }
  for (const base of BASE_TYPES) {
    const [name, prefix] = TYPE_NAMES[base];
    const t = { id: id("vtype", base), name, baseType: base, isSystem: true, numbering: { method: "automatic" as const, prefix }, seq: 0 };
    book.voucherTypes.set(t.id, t);
  }
  for (const [name, group] of BASE_LEDGERS) addLedger(book, key, name, group);
  const nos = { id: id("unit", "Nos"), name: "Numbers", symbol: "Nos", isCompound: false, baseUnitId: null, conversion: null, isSystem: true };
  book.units.set(nos.id, nos);
  const main: TreeNodeRec = { id: id("godown", "Main Location"), name: "Main Location", parentId: null, isSystem: true, createdAt: created };
  book.godowns.set(main.id, main);
  const primary = { id: id("costcat", "Primary Cost Category"), name: "Primary Cost Category", allocateRevenue: true, allocateNonRevenue: false };
  book.costCategories.set(primary.id, primary);
  const inr = { id: id("cur", "INR"), code: "INR", name: "Indian Rupee", symbol: "₹", decimalPlaces: 2, isBase: true, isActive: true };
  book.currencies.set(inr.id, inr);
  const sections: [string, string, "tds" | "tcs", string, string | null, string | null, boolean][] = [
    ["194C", "Payments to contractors", "tds", "1.00", "30000.00", "100000.00", true],
    ["194J", "Fees for professional or technical services", "tds", "10.00", "30000.00", null, true],
    ["194H", "Commission or brokerage", "tds", "5.00", "15000.00", null, true],
    ["194I", "Rent of land, building or furniture", "tds", "10.00", null, "240000.00", true],
    ["194Q", "Purchase of goods", "tds", "0.10", null, "5000000.00", true],
    ["194A", "Interest other than on securities", "tds", "10.00", "40000.00", null, false],
    ["206C(1H)", "Sale of goods", "tcs", "0.10", null, "5000000.00", true],
    ["206C(1)", "Sale of scrap", "tcs", "1.00", null, null, true],
  ];
  for (const [code, nature, sectionType, ratePct, thresholdSingle, thresholdAnnual, isActive] of sections) {
    const s = { id: id("tds", code), code, nature, sectionType, ratePct, thresholdSingle, thresholdAnnual, isActive };
    book.tdsSections.set(s.id, s);
  }
  return book;
}

function addLedger(
  book: CompanyBook,
  key: string,
  name: string,
  group: string,
  extra: Partial<LedgerRec> = {},
): LedgerRec {
  const g = [...book.groups.values()].find((x) => x.name === group)!;
  const l = plainLedger({ id: stableId(`${key}:ledger:${name}`), name, groupId: g.id, seq: 0, createdAt: book.company.createdAt, ...extra });
  book.ledgers.set(l.id, l);
  return l;
}

function addTree(map: Map<string, TreeNodeRec>, key: string, kind: string, name: string, parent: string | null, created: string): TreeNodeRec {
  const n: TreeNodeRec = { id: stableId(`${key}:${kind}:${name}`), name, parentId: parent ? stableId(`${key}:${kind}:${parent}`) : null, isSystem: false, createdAt: created };
  map.set(n.id, n);
  return n;
}

// ---- parties -------------------------------------------------------------------------------

const CUSTOMER_NAMES = [
  "Sahyadri Retail LLP", "Deccan Office Solutions", "Malabar Traders", "Ganga Distributors", "Coromandel Systems Pvt Ltd",
  "Vindhya Stationers", "Aravalli Infotech", "Konkan Supermart", "Narmada Enterprises", "Hooghly Electronics",
  "Charminar Computers", "Nilgiri Agencies", "Yamuna Wholesale", "Godavari Stores", "Kaveri Digital Hub",
  "Sabarmati Office Mart", "Mahanadi Supplies", "Walk-in Customer",
];
const SUPPLIER_NAMES = [
  "Bharat Components Pvt Ltd", "Shree Ganesh Paper Mills", "Orion Logistics", "Sunrise Furniture Works", "Apex Peripherals",
  "Lotus Packaging", "Metro Facility Services", "Everest Power Systems", "Pinnacle Consultants", "Silverline Telecom",
  "Vasant Properties", "Trident Transport Co",
];
const STATE_CYCLE = ["27", "27", "29", "24", "07", "33", "36", "27", "09", "08", "19", "32"];

function pan(rng: () => number, kind: string): string {
  const L = "ABCDEFGHJKLMNPQRSTUVWXYZ";
  const pick = () => L[Math.floor(rng() * L.length)];
  return `${pick()}${pick()}${pick()}${kind}${pick()}${String(Math.floor(rng() * 9000) + 1000)}${pick()}`;
}

function partyLedger(book: CompanyBook, key: string, rng: () => number, name: string, group: string, state: string, registered: boolean, opening: number): LedgerRec {
  const p = pan(rng, name.includes("Pvt Ltd") ? "C" : name.includes("LLP") ? "F" : "P");
  const [city, pincode] = CITIES[state];
  return addLedger(book, key, name, group, {
    gstin: registered ? makeGstin(state, p) : null,
    pan: registered ? p : null,
    address: { line1: `${Math.floor(rng() * 200) + 1}, ${["MG Road", "Station Road", "Industrial Area", "Market Yard", "Ring Road"][Math.floor(rng() * 5)]}`, line2: null, city, state: STATE_NAMES[state], pincode, stateCode: state },
    email: `accounts@${name.toLowerCase().replace(/[^a-z]+/g, "")}.in`,
    phone: `9${String(Math.floor(rng() * 900000000) + 100000000)}`,
    creditDays: [15, 30, 45, 60][Math.floor(rng() * 4)],
    openingBalance: paiseText(Math.abs(opening)),
    openingDrCr: opening < 0 ? "cr" : "dr",
  });
}

// ---- one richly seeded company --------------------------------------------------------------

interface CompanySpec {
  key: string;
  tenantId: string;
  name: string;
  stateCode: string;
  pan: string;
  fyStarts: string[];
  closed: boolean[];
  /** voucher date ranges, with how many months and vouchers per month */
  periods: { start: string; months: number; perMonth: number }[];
  rngSeed: number;
  customers: number;
  suppliers: number;
  /** size of the monthly rent, salaries and contract bills against the first company */
  scale: number;
  /** the company's journals are numbered by hand */
  manualJournals?: boolean;
}

function seedCompany(spec: CompanySpec): CompanyBook {
  const rng = seededRandom(spec.rngSeed);
  const [city, pincode] = CITIES[spec.stateCode];
  const company: CompanyRec = {
    id: stableId(`company:${spec.key}`),
    tenantId: spec.tenantId,
    name: spec.name,
    gstin: makeGstin(spec.stateCode, spec.pan),
    stateCode: spec.stateCode,
    address: { line1: "Plot 14, Sector 3", line2: "MIDC Industrial Estate", city, state: STATE_NAMES[spec.stateCode], pincode },
    bankDetails: { bankName: "HDFC Bank", accountNumber: "50200012345678", ifsc: "HDFC0001234", branch: city, upiId: `${spec.key}@hdfcbank` },
    invoiceTerms: "Goods once sold will not be taken back.\nInterest at 18% p.a. on payments after the due date.\nSubject to local jurisdiction.",
    createdAt: `${spec.fyStarts[spec.fyStarts.length - 1]}T04:30:00.000Z`,
  };
  const key = spec.key;
  const book = emptyBook(company, spec.fyStarts, spec.closed, key);
  const L = (name: string, group: string, opening = 0) =>
    addLedger(book, key, name, group, { openingBalance: paiseText(Math.abs(opening)), openingDrCr: opening < 0 ? "cr" : "dr" });

  // Openings: debit positive, credit negative (paise).
  book.ledgers.get(stableId(`${key}:ledger:Cash`))!.openingBalance = "85000.00";
  L("Petty Cash", "Cash-in-Hand", 1500000);
  L("HDFC Bank Current A/c", "Bank Accounts", 84250000);
  L("ICICI Bank A/c", "Bank Accounts", 18000000);
  L("SBI Cash Credit", "Bank OD A/c", -25000000);
  const capital = L("Share Capital", "Capital Account");
  L("Unsecured Loan - Directors", "Unsecured Loans", -15000000);
  L("Furniture & Fixtures", "Fixed Assets", 32000000);
  L("Computers", "Fixed Assets", 18500000);
  L("Plant & Machinery", "Fixed Assets", 56000000);
  L("Accumulated Depreciation", "Fixed Assets", -9000000);
  L("Fixed Deposit - HDFC", "Investments", 20000000);
  L("Sales - Goods", "Sales Accounts");
  L("Sales - Services", "Sales Accounts");
  L("Export Sales", "Sales Accounts");
  L("Purchase - Goods", "Purchase Accounts");
  L("Purchase - Raw Material", "Purchase Accounts");
  L("Freight Inward", "Direct Expenses");
  L("Wages", "Direct Expenses");
  for (const n of ["Rent", "Salaries", "Electricity Charges", "Telephone & Internet", "Office Expenses", "Bank Charges", "Professional Fees", "Printing & Stationery", "Travelling Expenses", "Depreciation", "Advertisement", "Contract Labour"]) {
    L(n, "Indirect Expenses");
  }
  L("Interest Received", "Indirect Incomes");
  L("Discount Received", "Indirect Incomes");
  L("Audit Fees Payable", "Provisions", -6000000);
  L("Salary Payable", "Provisions");
  L("Rent Deposit", "Deposits (Asset)", 30000000);
  L("Staff Advances", "Loans & Advances (Asset)", 2500000);

  const customers: LedgerRec[] = [];
  const suppliers: LedgerRec[] = [];
  for (let i = 0; i < spec.customers; i++) {
    const name = CUSTOMER_NAMES[i % CUSTOMER_NAMES.length];
    const walkIn = name === "Walk-in Customer";
    const st = walkIn ? spec.stateCode : STATE_CYCLE[(i + spec.rngSeed) % STATE_CYCLE.length];
    const opening = walkIn || i % 3 === 2 ? 0 : Math.round(rng() * 300000) * 100;
    customers.push(partyLedger(book, key, rng, name, "Sundry Debtors", st, !walkIn && i % 7 !== 6, opening));
  }
  for (let i = 0; i < spec.suppliers; i++) {
    const name = SUPPLIER_NAMES[i % SUPPLIER_NAMES.length];
    const st = STATE_CYCLE[(i * 5 + spec.rngSeed) % STATE_CYCLE.length];
    const opening = i % 2 === 0 ? -Math.round(rng() * 200000) * 100 : 0;
    suppliers.push(partyLedger(book, key, rng, name, "Sundry Creditors", st, true, opening));
  }

  // Capital closes the opening trial balance.
  let residual = 0;
  for (const l of book.ledgers.values()) {
    const p = Math.round(Number(l.openingBalance) * 100);
    residual += l.openingDrCr === "dr" ? p : -p;
  }
  capital.openingBalance = paiseText(Math.abs(residual));
  capital.openingDrCr = residual > 0 ? "cr" : "dr";

  // Inventory and the other masters.
  const created = company.createdAt;
  const unit = (name: string, symbol: string, base: string | null = null, conversion: string | null = null) => {
    const u = { id: stableId(`${key}:unit:${symbol}`), name, symbol, isCompound: base !== null, baseUnitId: base ? stableId(`${key}:unit:${base}`) : null, conversion, isSystem: false };
    book.units.set(u.id, u);
    return u;
  };
  unit("Kilograms", "Kg");
  unit("Metres", "Mtr");
  unit("Litres", "Ltr");
  unit("Box of 12", "Box", "Nos", "12.0000");
  const nos = stableId(`${key}:unit:Nos`);
  addTree(book.stockGroups, key, "sgroup", "Electronics", null, created);
  addTree(book.stockGroups, key, "sgroup", "Computers", "Electronics", created);
  addTree(book.stockGroups, key, "sgroup", "Accessories", "Electronics", created);
  addTree(book.stockGroups, key, "sgroup", "Stationery", null, created);
  addTree(book.stockGroups, key, "sgroup", "Furniture", null, created);
  addTree(book.stockCategories, key, "scat", "Retail", null, created);
  addTree(book.stockCategories, key, "scat", "Wholesale", null, created);
  addTree(book.stockCategories, key, "scat", "Imported", "Wholesale", created);
  addTree(book.godowns, key, "godown", "City Warehouse", null, created);
  addTree(book.godowns, key, "godown", "Rack A", "City Warehouse", created);
  const items: [string, string, string, string, number, number, boolean, string | null][] = [
    ["Laptop 14-inch", "Computers", "8471", "18.00", 20, 4200000, false, "5.0000"],
    ["Desktop Tower", "Computers", "8471", "18.00", 12, 3800000, false, "3.0000"],
    ["LED Monitor 24-inch", "Accessories", "8528", "18.00", 35, 950000, false, "10.0000"],
    ["Wireless Keyboard", "Accessories", "8471", "18.00", 80, 120000, false, "20.0000"],
    ["Optical Mouse", "Accessories", "8471", "18.00", 150, 35000, false, "30.0000"],
    ["Toner Cartridge", "Accessories", "8443", "18.00", 60, 280000, true, "15.0000"],
    ["A4 Copier Paper (Ream)", "Stationery", "4802", "12.00", 400, 24000, false, "100.0000"],
    ["Ball Pen (Box)", "Stationery", "9608", "18.00", 120, 6000, false, null],
    ["Office Chair", "Furniture", "9401", "18.00", 25, 450000, false, "5.0000"],
    ["Workstation Desk", "Furniture", "9403", "18.00", 10, 1200000, false, "2.0000"],
    ["UPS 1 kVA", "Electronics", "8504", "18.00", 18, 650000, false, "4.0000"],
    ["Network Switch 24-port", "Electronics", "8517", "18.00", 8, 1550000, true, null],
  ];
  for (const [name, group, hsn, gst, qty, ratePaise, batch, reorder] of items) {
    const it = {
      id: stableId(`${key}:item:${name}`),
      name,
      groupId: stableId(`${key}:sgroup:${group}`),
      categoryId: stableId(`${key}:scat:${qty > 50 ? "Wholesale" : "Retail"}`),
      unitId: nos,
      hsnCode: hsn,
      gstRate: gst,
      cessRatePct: "0.00",
      openingQty: qty.toFixed(4),
      openingValue: paiseText(qty * ratePaise),
      valuationMethod: (name.startsWith("Toner") ? "fifo" : "weighted_avg") as "fifo" | "weighted_avg",
      reorderLevel: reorder,
      isBatchTracked: batch,
      godownId: stableId(`${key}:godown:City Warehouse`),
    };
    book.stockItems.set(it.id, it);
    if (batch) {
      for (const [b, mfg, exp] of [["B-2601", "2026-01-10", "2028-01-09"], ["B-2604", "2026-04-02", "2028-04-01"], ["B-2607", "2026-07-15", null]] as const) {
        const rec = { id: stableId(`${key}:batch:${name}:${b}`), stockItemId: it.id, name: b, mfgDate: mfg, expiryDate: exp };
        book.batches.set(rec.id, rec);
      }
    }
  }
  addTree(book.costCentres, key, "cc", "Head Office", null, created);
  addTree(book.costCentres, key, "cc", "Sales Team", null, created);
  addTree(book.costCentres, key, "cc", "North Zone", "Sales Team", created);
  addTree(book.costCentres, key, "cc", "South Zone", "Sales Team", created);
  addTree(book.costCentres, key, "cc", "Projects", null, created);
  addTree(book.costCentres, key, "cc", "ERP Rollout", "Projects", created);
  const proj = { id: stableId(`${key}:costcat:Projects`), name: "Projects", allocateRevenue: true, allocateNonRevenue: true };
  book.costCategories.set(proj.id, proj);
  for (const [code, name, symbol, dp, rates] of [
    ["USD", "US Dollar", "$", 2, [["2025-04-01", "82.750000"], ["2026-04-01", "83.250000"], ["2026-07-01", "83.900000"], ["2026-10-01", "84.450000"]]],
    ["EUR", "Euro", "€", 2, [["2025-04-01", "89.200000"], ["2026-04-01", "90.100000"], ["2026-10-01", "91.750000"]]],
    ["GBP", "Pound Sterling", "£", 2, [["2025-04-01", "104.000000"], ["2026-04-01", "105.400000"]]],
  ] as [string, string, string, number, [string, string][]][]) {
    const c = { id: stableId(`${key}:cur:${code}`), code, name, symbol, decimalPlaces: dp, isBase: false, isActive: code !== "GBP" };
    book.currencies.set(c.id, c);
    for (const [d, r] of rates) {
      const rec = { id: stableId(`${key}:rate:${code}:${d}`), currencyId: c.id, rateDate: d, rate: r };
      book.rates.set(rec.id, rec);
    }
  }
  const fy = book.years.find((y) => !y.isClosed) ?? book.years[0];
  const bud = (name: string, targetType: "group" | "ledger", target: string, period: string, scenario: string | null, amount: string, drCr: "dr" | "cr") => {
    const targetId = targetType === "group" ? stableId(`${key}:group:${target}`) : stableId(`${key}:ledger:${target}`);
    const b = { id: stableId(`${key}:budget:${name}:${period}:${scenario}`), name, financialYearId: fy.id, targetType, targetId, period, scenario, amount, drCr };
    book.budgets.set(b.id, b);
  };
  bud("Sales target", "group", "Sales Accounts", "year", null, "12000000.00", "cr");
  bud("Sales target", "group", "Sales Accounts", "year", "Stretch", "15000000.00", "cr");
  bud("Rent budget", "ledger", "Rent", "year", null, "720000.00", "dr");
  bud("Salaries Q1", "ledger", "Salaries", "Q1", null, "900000.00", "dr");
  bud("Office expenses", "ledger", "Office Expenses", "year", "Lean", "120000.00", "dr");
  // Close to plan: three months' salaries against a budget within 5 %.
  if (key === "kaveri-traders") bud("Salaries Q2", "ledger", "Salaries", "Q2", null, "560000.00", "dr");

  if (spec.manualJournals) {
    const journal = [...book.voucherTypes.values()].find((t) => t.baseType === "journal")!;
    journal.numbering = { method: "manual", prefix: "JV" };
  }
  seedVouchers(book, spec, rng, customers, suppliers);
  return book;
}

// ---- vouchers over the year ------------------------------------------------------------------

function seedVouchers(book: CompanyBook, spec: CompanySpec, rng: () => number, customers: LedgerRec[], suppliers: LedgerRec[]): void {
  const led = (name: string) => ledgerByName(book, name)!.id;
  const typeOf = (base: BaseType) => [...book.voucherTypes.values()].find((t) => t.baseType === base && t.isSystem)!;
  const itemList = [...book.stockItems.values()];
  const cc = (name: string) => stableId(`${spec.key}:cc:${name}`);
  const sec = (code: string) => stableId(`${spec.key}:tds:${code}`);
  const pick = <T,>(xs: T[]): T => xs[Math.floor(rng() * xs.length)];
  const amt = (min: number, max: number) => paiseText((Math.floor(rng() * (max - min)) + min) * 100);
  let counter = 0;

  const post = (base: BaseType, date: string, body: Record<string, unknown>, status: VoucherRec["status"] = "active") => {
    counter += 1;
    const stamp = `${date}T${String(9 + (counter % 9)).padStart(2, "0")}:${String(counter % 60).padStart(2, "0")}:00.000Z`;
    withClock(() => stamp, () => {
      const type = typeOf(base);
      const built = buildVoucher(book, { voucherTypeId: type.id, date, status, ...body });
      const id = stableId(`${spec.key}:voucher:${counter}`);
      const v: VoucherRec = {
        id,
        number: nextVoucherNumber(book, type, date),
        ...built.fields,
        einvoice: null,
        eway: null,
        clientId: null,
        createdAt: stamp,
        updatedAt: stamp,
      };
      book.vouchers.set(id, v);
    });
  };

  const invoiceLines = (salesLedger: string, n: number) =>
    Array.from({ length: n }, () => {
      const it = pick(itemList);
      const qty = Math.floor(rng() * 5) + 1;
      const rate = Math.round((Number(it.openingValue) / Number(it.openingQty)) * (1.2 + rng() * 0.2) * 100) / 100;
      const batch = it.isBatchTracked ? [...book.batches.values()].find((b) => b.stockItemId === it.id) : undefined;
      return {
        ledgerId: salesLedger,
        stockItemId: it.id,
        batchId: batch ? batch.id : null,
        description: it.name,
        hsnSac: it.hsnCode,
        quantity: qty.toFixed(4),
        rate: rate.toFixed(4),
        discount: "0.00",
        taxableValue: (Math.round(qty * rate * 100) / 100).toFixed(2),
        gstRatePct: it.gstRate,
        cessRatePct: "0.00",
        costCentreId: null,
        costAllocations: null,
      };
    });

  // The export invoice is entered in dollars. Its rupee postings stay what they were when it was
  // entered in rupees: the dollar figure and a six-decimal deal rate near the day's rate are chosen
  // so that dollars times rate give the same paise exactly.
  const inDollars = (lines: Array<Record<string, unknown> & { taxableValue: string; quantity: string }>, date: string) => {
    const usd = [...book.currencies.values()].find((c) => c.code === "USD")!;
    const dated = [...book.rates.values()].filter((r) => r.currencyId === usd.id && r.rateDate <= date).sort((a, b) => (a.rateDate < b.rateDate ? 1 : -1));
    const dayMicro = BigInt(Math.round(Number(dated[0].rate) * 1e6));
    const rupeePaise = BigInt(lines.reduce((sum, l) => sum + (parsePaise(l.taxableValue) ?? 0), 0));
    const scaled = rupeePaise * 1_000_000n;
    const target = scaled / dayMicro;
    let cents = target;
    for (let step = 0n; step < target / 20n; step++) {
      if (scaled % (target + step) === 0n) { cents = target + step; break; }
      if (step > 0n && scaled % (target - step) === 0n) { cents = target - step; break; }
    }
    const micro = scaled / cents;
    const rate = `${micro / 1_000_000n}.${(micro % 1_000_000n).toString().padStart(6, "0")}`;
    const line = lines[0];
    const taxableValue = `${cents / 100n}.${(cents % 100n).toString().padStart(2, "0")}`;
    return {
      gstInvoice: {
        supplyType: "inter",
        placeOfSupplyStateCode: "96",
        zeroRated: null,
        roundOff: false,
        lines: [{ ...line, rate: (Number(taxableValue) / Number(line.quantity)).toFixed(4), taxableValue }],
      },
      forex: { currencyCode: "USD", rate },
    };
  };

  for (const period of spec.periods) {
    for (let m = 0; m < period.months; m++) {
      const y = Number(period.start.slice(0, 4)) + Math.floor((Number(period.start.slice(5, 7)) - 1 + m) / 12);
      const mo = ((Number(period.start.slice(5, 7)) - 1 + m) % 12) + 1;
      const first = `${y}-${String(mo).padStart(2, "0")}-01`;
      const day = (d: number) => addDays(first, Math.min(d, 27) - 1);
      const n = period.perMonth;
      for (let i = 0; i < n; i++) {
        const d = day(1 + Math.floor((i * 27) / n));
        const kind = i % 10;
        const customer = pick(customers.slice(0, customers.length));
        const supplier = pick(suppliers);
        if (kind === 0 || kind === 3 || kind === 6) {
          post("sales", d, {
            partyLedgerId: customer.id,
            reference: `PO-${1000 + counter}`,
            narration: `Sale of goods to ${customer.name}`,
            gstInvoice: { supplyType: null, placeOfSupplyStateCode: null, zeroRated: null, roundOff: true, lines: invoiceLines(led("Sales - Goods"), 1 + Math.floor(rng() * 3)) },
          });
        } else if (kind === 1) {
          post("purchase", d, {
            partyLedgerId: supplier.id,
            reference: `SUP-INV-${2000 + counter}`,
            narration: `Purchase from ${supplier.name}`,
            gstInvoice: { supplyType: null, placeOfSupplyStateCode: null, zeroRated: null, roundOff: true, lines: invoiceLines(led("Purchase - Goods"), 1 + Math.floor(rng() * 2)) },
          });
        } else if (kind === 2 || kind === 7 || kind === 4) {
          // Receipts and payments settle part of what a party owes or is owed.
          const receipt = kind !== 4;
          const balances = closingBalances(book);
          const open = (receipt ? customers : suppliers).filter((p) => (balances.get(p.id)! * (receipt ? 1 : -1)) > 500000);
          if (open.length) {
            const p = pick(open);
            const due = Math.abs(balances.get(p.id)!);
            const a = paiseText(Math.floor((due * (0.4 + rng() * 0.5)) / 100) * 100);
            post(receipt ? "receipt" : "payment", d, {
              narration: receipt ? `Received from ${p.name}` : `Paid to ${p.name}`,
              reference: `UTR${Math.floor(rng() * 1e9)}`,
              entries: [
                { ledgerId: p.id, amount: a, drCr: receipt ? "cr" : "dr" },
                { ledgerId: led("HDFC Bank Current A/c"), amount: a, drCr: receipt ? "dr" : "cr" },
              ],
            });
          }
        } else if (kind === 5) {
          const exp = pick(["Electricity Charges", "Telephone & Internet", "Office Expenses", "Printing & Stationery", "Travelling Expenses", "Advertisement"]);
          const a = amt(2000, 25000);
          const half = paiseText(Math.round(Number(a) * 50));
          const rest = paiseText(Math.round(Number(a) * 100) - Math.round(Number(a) * 50));
          post("payment", d, {
            narration: `${exp} for the month`,
            entries: [
              { ledgerId: led(exp), amount: a, drCr: "dr", costCentreId: null, costAllocations: [{ costCentreId: cc("Head Office"), amount: half }, { costCentreId: cc("North Zone"), amount: rest }] },
              { ledgerId: led(i % 2 ? "HDFC Bank Current A/c" : "ICICI Bank A/c"), amount: a, drCr: "cr" },
            ],
          });
        } else if (kind === 8) {
          const a = amt(5000, 15000);
          if ((closingBalances(book).get(led("Cash")) ?? 0) > Number(a) * 100 + 2000000) {
            post("contra", d, {
              narration: "Cash deposited into bank",
              entries: [
                { ledgerId: led("HDFC Bank Current A/c"), amount: a, drCr: "dr" },
                { ledgerId: led("Cash"), amount: a, drCr: "cr" },
              ],
            });
          }
        } else {
          const a = amt(3000, 20000);
          post("receipt", d, {
            narration: "Cash sales counter collection",
            entries: [
              { ledgerId: led("Cash"), amount: a, drCr: "dr" },
              { ledgerId: led("Sales - Services"), amount: a, drCr: "cr", costCentreId: cc("South Zone") },
            ],
          });
        }
      }
      // Monthly fixed items: rent, salaries, a contractor with TDS.
      const scaled = (rupees: number) => paiseText(Math.round(rupees * spec.scale) * 100);
      post("payment", day(5), {
        narration: "Office rent",
        entries: [
          { ledgerId: led("Rent"), amount: scaled(60000), drCr: "dr", costCentreId: cc("Head Office") },
          { ledgerId: led("HDFC Bank Current A/c"), amount: scaled(60000), drCr: "cr" },
        ],
      });
      post("journal", day(27), {
        narration: "Salaries for the month",
        entries: [
          { ledgerId: led("Salaries"), amount: scaled(185000), drCr: "dr", costAllocations: [{ costCentreId: cc("Head Office"), amount: scaled(110000) }, { costCentreId: cc("Sales Team"), amount: scaled(75000) }] },
          { ledgerId: led("Salary Payable"), amount: scaled(185000), drCr: "cr" },
        ],
      });
      post("payment", day(28), {
        narration: "Salaries paid",
        entries: [
          { ledgerId: led("Salary Payable"), amount: scaled(185000), drCr: "dr" },
          { ledgerId: led("HDFC Bank Current A/c"), amount: scaled(185000), drCr: "cr" },
        ],
      });
      const contractor = suppliers[suppliers.length > 6 ? 6 : 0];
      post("journal", day(20), {
        narration: "Housekeeping contract bill",
        entries: [
          { ledgerId: led("Contract Labour"), amount: scaled(45000), drCr: "dr", costCentreId: cc("Head Office") },
          { ledgerId: contractor.id, amount: scaled(45000), drCr: "cr" },
        ],
        tds: { sectionId: sec("194C"), baseAmount: scaled(45000), overrideRatePct: null, deducteeLedgerId: contractor.id },
      });
      if (m % 2 === 1) {
        const c = customers[m % customers.length];
        post("credit_note", day(22), {
          partyLedgerId: c.id,
          reference: "Goods returned",
          narration: `Return from ${c.name}`,
          gstInvoice: { supplyType: null, placeOfSupplyStateCode: null, zeroRated: null, roundOff: true, lines: invoiceLines(led("Sales - Goods"), 1) },
        });
      }
      if (m % 3 === 2) {
        const s = suppliers[m % suppliers.length];
        post("debit_note", day(24), {
          partyLedgerId: s.id,
          reference: "Damaged goods returned",
          narration: `Return to ${s.name}`,
          gstInvoice: { supplyType: null, placeOfSupplyStateCode: null, zeroRated: null, roundOff: true, lines: invoiceLines(led("Purchase - Goods"), 1) },
        });
      }
      if (m === 2) {
        post("sales", day(18), {
          partyLedgerId: customers[1].id,
          reference: "Consulting",
          narration: "Implementation services",
          gstInvoice: {
            supplyType: null,
            placeOfSupplyStateCode: null,
            zeroRated: null,
            roundOff: false,
            lines: [{ ledgerId: led("Sales - Services"), stockItemId: null, batchId: null, description: "ERP implementation services", hsnSac: "998313", quantity: null, rate: null, discount: "0.00", taxableValue: "150000.00", gstRatePct: "18.00", cessRatePct: "0.00", costCentreId: cc("ERP Rollout"), costAllocations: null }],
          },
        });
        post("sales", day(19), {
          partyLedgerId: customers[2].id,
          reference: "Export order EXP-7",
          narration: "Export shipment",
          ...inDollars(invoiceLines(led("Export Sales"), 1).map((l) => ({ ...l, gstRatePct: "0.00" })), day(19)),
        });
        post("journal", day(25), {
          narration: "Draft: year-end provision for audit fees",
          entries: [
            { ledgerId: led("Professional Fees"), amount: "30000.00", drCr: "dr" },
            { ledgerId: led("Audit Fees Payable"), amount: "30000.00", drCr: "cr" },
          ],
        }, "draft");
        post("payment", day(26), {
          narration: "Cancelled cheque",
          entries: [
            { ledgerId: led("Advertisement"), amount: "12000.00", drCr: "dr" },
            { ledgerId: led("HDFC Bank Current A/c"), amount: "12000.00", drCr: "cr" },
          ],
        }, "cancelled");
      }
      if (m === 5) {
        post("journal", day(27), {
          narration: "Half-yearly depreciation",
          entries: [
            { ledgerId: led("Depreciation"), amount: "78500.00", drCr: "dr" },
            { ledgerId: led("Accumulated Depreciation"), amount: "78500.00", drCr: "cr" },
          ],
        });
        const consultant = suppliers[suppliers.length > 8 ? 8 : 0];
        post("journal", day(12), {
          narration: "Statutory audit fees",
          entries: [
            { ledgerId: led("Professional Fees"), amount: "50000.00", drCr: "dr" },
            { ledgerId: consultant.id, amount: "50000.00", drCr: "cr" },
          ],
          tds: { sectionId: sec("194J"), baseAmount: null, overrideRatePct: null, deducteeLedgerId: consultant.id },
        });
      }
    }
  }
  if (spec.key === "kaveri-traders") {
    seedForexBills(book, spec.key, post);
    seedWithholdings(book, spec.key, post, customers, suppliers);
    seedSupplyKinds(book, spec.key, post, customers);
  }
}

// GST supplies of Kaveri Traders that the returns sort apart: a supply to an SEZ unit under bond
// (zero-rated), books at 0 % to a customer in the state (nil-rated) and a debit note raising a
// customer's price (an outward supply). Posted last so that the earlier vouchers keep their numbers.
function seedSupplyKinds(
  book: CompanyBook,
  key: string,
  post: (base: BaseType, date: string, body: Record<string, unknown>) => void,
  customers: LedgerRec[],
): void {
  const led = (name: string) => ledgerByName(book, name)!.id;
  const sezPan = "AAKCS4821M";
  const sez = addLedger(book, key, "Santacruz SEZ Electronics Unit", "Sundry Debtors", {
    gstin: makeGstin("27", sezPan),
    pan: sezPan,
    address: { line1: "Unit 7, SEZ Building 2", line2: "Andheri East", city: "Mumbai", state: STATE_NAMES["27"], pincode: "400096", stateCode: "27" },
    creditDays: 45,
    gstRegistrationType: "sez",
  });
  const line = (ledgerId: string, description: string, hsnSac: string, quantity: string, rate: string, gstRatePct: string) => ({
    ledgerId, stockItemId: null, batchId: null, description, hsnSac, quantity, rate, discount: "0.00",
    taxableValue: (Math.round(Number(quantity) * Number(rate) * 100) / 100).toFixed(2), gstRatePct, cessRatePct: "0.00", costCentreId: null, costAllocations: null,
  });
  // A supply to an SEZ unit is inter-state wherever the unit stands; under a letter of undertaking it carries no tax.
  post("sales", "2026-11-10", {
    partyLedgerId: sez.id,
    reference: "LUT/2026-27/014",
    narration: "Supply to SEZ unit under LUT",
    gstInvoice: { supplyType: "inter", placeOfSupplyStateCode: "27", zeroRated: null, roundOff: false, lines: [line(led("Sales - Goods"), "Network switches for SEZ unit", "8517", "4.0000", "18500.0000", "0.00")] },
  });
  const local = customers.find((c) => c.gstin && c.address?.stateCode === book.company.stateCode) ?? customers[0];
  post("sales", "2026-11-14", {
    partyLedgerId: local.id,
    reference: "PO-BOOKS-3",
    narration: "Printed manuals and books",
    gstInvoice: { supplyType: null, placeOfSupplyStateCode: null, zeroRated: null, roundOff: false, lines: [line(led("Sales - Goods"), "Printed user manuals", "4901", "40.0000", "350.0000", "0.00")] },
  });
  post("debit_note", "2026-11-18", {
    partyLedgerId: customers[1].id,
    reference: "Price revision",
    narration: `Price difference charged to ${customers[1].name}`,
    gstInvoice: { supplyType: null, placeOfSupplyStateCode: null, zeroRated: null, roundOff: true, lines: [line(led("Sales - Goods"), "Price difference on LED monitors", "8528", "10.0000", "425.5000", "18.00")] },
  });
}

// Withholdings of Kaveri Traders beyond the monthly contractor: a second contractor under 194C and
// a scrap sale with TCS collected from the buyer. Posted last so that the earlier vouchers keep their numbers.
function seedWithholdings(
  book: CompanyBook,
  key: string,
  post: (base: BaseType, date: string, body: Record<string, unknown>) => void,
  customers: LedgerRec[],
  suppliers: LedgerRec[],
): void {
  const led = (name: string) => ledgerByName(book, name)!.id;
  const sec = (code: string) => stableId(`${key}:tds:${code}`);
  const contractor = suppliers[suppliers.length > 7 ? 7 : 0];
  post("journal", "2026-07-16", {
    narration: "Warehouse repairs contract",
    entries: [
      { ledgerId: led("Contract Labour"), amount: "64000.00", drCr: "dr" },
      { ledgerId: contractor.id, amount: "64000.00", drCr: "cr" },
    ],
    tds: { sectionId: sec("194C"), baseAmount: "64000.00", overrideRatePct: null, deducteeLedgerId: contractor.id },
  });
  const scrap = addLedger(book, key, "Scrap Sales", "Indirect Incomes");
  const buyer = customers[customers.length > 3 ? 3 : 0];
  post("journal", "2026-09-09", {
    narration: "Sale of packing scrap",
    entries: [
      { ledgerId: buyer.id, amount: "40000.00", drCr: "dr" },
      { ledgerId: scrap.id, amount: "40000.00", drCr: "cr" },
    ],
    tds: { sectionId: sec("206C(1)"), baseAmount: "40000.00", overrideRatePct: null, deducteeLedgerId: buyer.id },
  });
}

// Foreign-currency bills of Kaveri Traders: an export collected after the dollar rose (a gain), an
// import paid after the euro rose (a loss) and an export still open (nothing realised yet).
function seedForexBills(book: CompanyBook, key: string, post: (base: BaseType, date: string, body: Record<string, unknown>) => void): void {
  const led = (name: string) => ledgerByName(book, name)!.id;
  const pacific = addLedger(book, key, "Pacific Rim Traders Inc", "Sundry Debtors", { creditDays: 60 });
  const rhine = addLedger(book, key, "Rhine Maschinen GmbH", "Sundry Creditors", { creditDays: 90 });
  const atlas = addLedger(book, key, "Atlas Global LLC", "Sundry Debtors", { creditDays: 30 });
  const exportLine = (taxableValue: string, description: string) => ({
    ledgerId: led("Export Sales"), stockItemId: null, batchId: null, description, hsnSac: "998313", quantity: null, rate: null,
    discount: "0.00", taxableValue, gstRatePct: "0.00", cessRatePct: "0.00", costCentreId: null, costAllocations: null,
  });
  // Lines of a foreign-currency invoice are written in that currency and posted at the deal rate.
  const exportSale = (party: string, date: string, reference: string, value: string) =>
    post("sales", date, {
      partyLedgerId: party,
      reference,
      narration: "Export of services",
      gstInvoice: { supplyType: "inter", placeOfSupplyStateCode: "96", zeroRated: null, roundOff: false, lines: [exportLine(value, "Software services (export)")] },
      forex: { currencyCode: "USD", rate: null },
    });
  exportSale(pacific.id, "2026-05-12", "PR-EXP-1", "5000.00"); // USD 5,000 at 83.25: ₹4,16,250.00
  post("receipt", "2026-08-05", {
    partyLedgerId: pacific.id,
    narration: "USD 5,000 received from Pacific Rim",
    entries: [
      { ledgerId: led("HDFC Bank Current A/c"), amount: "416250.00", drCr: "dr" },
      { ledgerId: pacific.id, amount: "416250.00", drCr: "cr" },
    ],
  });
  post("journal", "2026-04-20", {
    partyLedgerId: rhine.id,
    narration: "Import of machine spares, EUR 3,000",
    entries: [
      { ledgerId: led("Purchase - Goods"), amount: "270300.00", drCr: "dr" },
      { ledgerId: rhine.id, amount: "270300.00", drCr: "cr" },
    ],
    forex: { currencyCode: "EUR", rate: null },
  });
  post("payment", "2026-10-12", {
    partyLedgerId: rhine.id,
    narration: "EUR 3,000 paid to Rhine Maschinen",
    entries: [
      { ledgerId: rhine.id, amount: "270300.00", drCr: "dr" },
      { ledgerId: led("HDFC Bank Current A/c"), amount: "270300.00", drCr: "cr" },
    ],
  });
  exportSale(atlas.id, "2026-11-05", "AT-EXP-1", "2000.00"); // USD 2,000 at 84.45 (₹1,68,900.00), not yet collected
}

// ---- the whole state ---------------------------------------------------------------------------

export const SEED_TENANTS = {
  kaveri: { id: stableId("tenant:kaveri"), name: "Kaveri Enterprises" },
  narmada: { id: stableId("tenant:narmada"), name: "Narmada Textiles" },
};

export function buildSeed(): DoubleState {
  let n = 0;
  return withIdSource(
    () => stableId(`seed-id:${++n}`),
    () =>
      withClock(
        () => "2025-04-01T04:30:00.000Z",
        () => {
          const state: DoubleState = {
            epoch: Math.random().toString(36).slice(2, 10),
            seq: 1,
            tenants: new Map(),
            users: new Map(),
            invites: new Map(),
            books: new Map(),
            idCounter: 0,
          };
          for (const t of Object.values(SEED_TENANTS)) state.tenants.set(t.id, { ...t });
          const specs: CompanySpec[] = [
            {
              key: "kaveri-traders",
              tenantId: SEED_TENANTS.kaveri.id,
              name: "Kaveri Traders Pvt Ltd",
              stateCode: "27",
              pan: "AAKCK4821M",
              fyStarts: ["2026-04-01", "2025-04-01"],
              closed: [false, true],
              periods: [{ start: "2026-04-01", months: 8, perMonth: 14 }],
              rngSeed: 27,
              customers: 18,
              suppliers: 12,
              scale: 1,
            },
            {
              key: "kaveri-exports",
              tenantId: SEED_TENANTS.kaveri.id,
              name: "Kaveri Exports LLP",
              stateCode: "29",
              pan: "AAQFK7310B",
              fyStarts: ["2025-04-01", "2026-04-01"],
              closed: [false, false],
              periods: [
                { start: "2025-10-01", months: 6, perMonth: 5 },
                { start: "2026-04-01", months: 3, perMonth: 4 },
              ],
              rngSeed: 29,
              customers: 8,
              suppliers: 6,
              scale: 0.3,
              manualJournals: true,
            },
            {
              key: "narmada-textiles",
              tenantId: SEED_TENANTS.narmada.id,
              name: "Narmada Textiles Pvt Ltd",
              stateCode: "24",
              pan: "AAFCN5526Q",
              fyStarts: ["2026-04-01"],
              closed: [false],
              periods: [{ start: "2026-04-01", months: 2, perMonth: 4 }],
              rngSeed: 24,
              customers: 5,
              suppliers: 4,
              scale: 0.2,
            },
          ];
          for (const spec of specs) {
            const book = seedCompany(spec);
            state.books.set(book.company.id, book);
          }
          SEED_USERS.forEach((u, i) => {
            const user: UserRec = {
              id: stableId(`user:${u.email}`),
              name: u.name,
              email: u.email,
              password: u.password,
              memberships: u.memberships.map((m) => ({
                tenantId: SEED_TENANTS[m.tenant].id,
                role: m.role,
                effectivePermissions: m.effectivePermissions ? [...m.effectivePermissions] : undefined,
                memberId: stableId(`member:${u.email}:${m.tenant}`),
                createdAt: `2025-04-0${1 + (i % 9)}T05:00:00.000Z`,
              })),
            };
            state.users.set(user.id, user);
          });
          const inv = { id: stableId("invite:ca"), tenantId: SEED_TENANTS.kaveri.id, email: "ca.partner@example.in", role: "auditor" as Role, expiresAt: "2027-01-31T00:00:00.000Z" };
          state.invites.set(inv.id, inv);
          return state;
        },
      ),
  );
}
