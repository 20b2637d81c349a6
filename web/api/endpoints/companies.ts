import { apiRequest } from "../client";
import type { Company, CompanyCreateBody, CompanyUpdateBody } from "../records";
import type { CompanySummary, FinancialYear } from "../session";
import type { DataList, PagedList } from "../types";
import { answerOf } from "../lazyAnswers";
import { withId } from "./shared";

/** Companies are named in the path; no company header. */
export const companiesApi = {
  async list(): Promise<PagedList<CompanySummary>> {
    return apiRequest("/companies", { query: { limit: 100 }, ...answerOf("companyListAnswer") });
  },
  async get(id: string): Promise<Company> {
    return apiRequest(withId("/companies", id), answerOf("companyAnswer"));
  },
  async create(body: CompanyCreateBody): Promise<CompanySummary> {
    return apiRequest("/companies", { method: "POST", body });
  },
  async update(id: string, body: CompanyUpdateBody): Promise<unknown> {
    return apiRequest(withId("/companies", id), { method: "PATCH", body });
  },
  async financialYears(id: string): Promise<DataList<FinancialYear>> {
    return apiRequest(withId("/companies", id, "financial-years"), answerOf("financialYearsAnswer"));
  },
};
