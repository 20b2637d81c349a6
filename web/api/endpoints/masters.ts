import { apiRequest } from "../client";
import type {
  Budget,
  BudgetCreateBody,
  BudgetUpdateBody,
  CostCategory,
  CostCategoryBody,
  CostCentreOption,
  Currency,
  CurrencyCreateBody,
  CurrencyUpdateBody,
  ExchangeRate,
  ExchangeRateBody,
  MasterTreeNode,
  TdsSection,
  TdsSectionCreateBody,
  TdsSectionUpdateBody,
  TreeNodeCreateBody,
  TreeNodeRenameBody,
  Unit,
  UnitBody,
} from "../records";
import type { DataList, QueryParams, TreeList } from "../types";
import { answerOf } from "../lazyAnswers";
import { companyScope, copyQuery, segment, withId } from "./shared";

/** The four operations every tree master offers. */
function treeMaster(path: string) {
  return {
    async tree(): Promise<TreeList<MasterTreeNode>> {
      return apiRequest(path, companyScope(answerOf("masterTreeAnswer")));
    },
    async create(body: TreeNodeCreateBody): Promise<unknown> {
      return apiRequest(path, companyScope({ method: "POST", body }));
    },
    async update(id: string, body: TreeNodeRenameBody): Promise<unknown> {
      return apiRequest(withId(path, id), companyScope({ method: "PATCH", body }));
    },
    async remove(id: string): Promise<unknown> {
      return apiRequest(withId(path, id), companyScope({ method: "DELETE" }));
    },
  };
}

/** A flat list read with the caller's query followed by flat=true. */
function flatList<T>(path: string) {
  return async (query: QueryParams = {}): Promise<DataList<T>> =>
    apiRequest(path, companyScope({ query: { ...copyQuery(query), flat: true }, ...answerOf("namedListAnswer") }));
}

/** The four operations every flat master offers; list answers are read as `data`. */
function flatMaster<T, CreateBody, UpdateBody, WriteAnswer = unknown>(path: string, listAnswer: Parameters<typeof answerOf>[0]) {
  return {
    async list(query: QueryParams = {}): Promise<DataList<T>> {
      return apiRequest(path, companyScope({ query: copyQuery(query), ...answerOf(listAnswer) }));
    },
    async create(body: CreateBody): Promise<WriteAnswer> {
      return apiRequest(path, companyScope({ method: "POST", body }));
    },
    async update(id: string, body: UpdateBody): Promise<WriteAnswer> {
      return apiRequest(withId(path, id), companyScope({ method: "PATCH", body }));
    },
    async remove(id: string): Promise<unknown> {
      return apiRequest(withId(path, id), companyScope({ method: "DELETE" }));
    },
  };
}

export const stockGroupsApi = {
  ...treeMaster("/stock-groups"),
  listFlat: flatList<MasterTreeNode>("/stock-groups"),
};

export const stockCategoriesApi = treeMaster("/stock-categories");

export const godownsApi = treeMaster("/godowns");

const costCentreTree = treeMaster("/cost-centres");
export const costCentresApi = {
  ...costCentreTree,
  /** The query is sent as given; its one caller passes none. */
  async tree(query: QueryParams = {}): Promise<TreeList<MasterTreeNode>> {
    return apiRequest("/cost-centres", companyScope({ query: copyQuery(query), ...answerOf("masterTreeAnswer") }));
  },
  listFlat: flatList<CostCentreOption>("/cost-centres"),
};

export const unitsApi = flatMaster<Unit, UnitBody, UnitBody, { symbol: string }>("/units", "unitListAnswer");

export const costCategoriesApi = flatMaster<CostCategory, CostCategoryBody, CostCategoryBody>("/cost-categories", "costCategoryListAnswer");

export const tdsSectionsApi = flatMaster<TdsSection, TdsSectionCreateBody, TdsSectionUpdateBody>("/tds-sections", "tdsSectionListAnswer");

export const currenciesApi = {
  ...flatMaster<Currency, CurrencyCreateBody, CurrencyUpdateBody>("/currencies", "currencyListAnswer"),
  async rates(currencyId: string, query: QueryParams = {}): Promise<DataList<ExchangeRate>> {
    return apiRequest(
      withId("/currencies", currencyId, "rates"),
      companyScope({ query: copyQuery(query), ...answerOf("exchangeRateListAnswer") }),
    );
  },
  async addRate(currencyId: string, body: ExchangeRateBody): Promise<unknown> {
    return apiRequest(withId("/currencies", currencyId, "rates"), companyScope({ method: "POST", body }));
  },
  async removeRate(currencyId: string, rateId: string): Promise<unknown> {
    return apiRequest(
      withId("/currencies", currencyId, "rates", segment(rateId)),
      companyScope({ method: "DELETE" }),
    );
  },
};

export const budgetsApi = {
  ...flatMaster<Budget, BudgetCreateBody, BudgetUpdateBody>("/budgets", "budgetListAnswer"),
  /** Scenario names of a financial year; `fyId` is left out when empty. */
  async scenarios(query: QueryParams = {}): Promise<DataList<string>> {
    return apiRequest("/budget-scenarios", companyScope({ query: copyQuery(query), ...answerOf("scenarioListAnswer") }));
  },
};
