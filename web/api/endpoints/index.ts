export { authApi } from "./auth";
export { companiesApi } from "./companies";
export { accountGroupsApi, ledgersApi } from "./ledgers";
export { voucherTypesApi, vouchersApi, syncApi } from "./vouchers";
export { tenantApi, exportApi, importsApi } from "./tenant";
export {
  stockGroupsApi,
  stockCategoriesApi,
  godownsApi,
  costCentresApi,
  unitsApi,
  costCategoriesApi,
  tdsSectionsApi,
  currenciesApi,
  budgetsApi,
} from "./masters";
export { stockItemsApi, batchesApi } from "./stock";
export { reportsApi } from "./reports";
