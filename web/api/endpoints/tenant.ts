import { apiDownload, apiRequest } from "../client";
import type { TallyImportBody, TenantInvite, TenantMember } from "../records";
import type { DownloadedFile } from "../types";
import { answerOf } from "../lazyAnswers";
import { companyScope, listOf, withId } from "./shared";

/** The firm's members and invitations; firm-wide, no company header. */
export const tenantApi = {
  async members(): Promise<TenantMember[]> {
    return listOf(await apiRequest<TenantMember[] | { data: TenantMember[] }>("/tenant/members", answerOf("memberListAnswer")));
  },
  async updateMember(id: string, body: { role: string }): Promise<Pick<TenantMember, "name" | "email" | "role">> {
    return apiRequest(withId("/tenant/members", id), { method: "PATCH", body });
  },
  async removeMember(id: string): Promise<unknown> {
    return apiRequest(withId("/tenant/members", id), { method: "DELETE" });
  },
  async invites(): Promise<TenantInvite[]> {
    return listOf(await apiRequest<TenantInvite[] | { data: TenantInvite[] }>("/tenant/invites", answerOf("inviteListAnswer")));
  },
  async createInvite(body: { email: string; role: string }): Promise<Pick<TenantInvite, "email">> {
    return apiRequest("/tenant/invites", { method: "POST", body });
  },
  async revokeInvite(id: string): Promise<unknown> {
    return apiRequest(withId("/tenant/invites", id), { method: "DELETE" });
  },
};

export const exportApi = {
  /** The whole company as a ZIP archive. */
  async full(): Promise<DownloadedFile> {
    return apiDownload("/export/full", companyScope());
  },
};

export const importsApi = {
  /** The import summary is typed by the import screen; a large body comes as its JSON in a Blob. */
  async tally<T = unknown>(body: TallyImportBody | Blob, signal?: AbortSignal): Promise<T> {
    return apiRequest("/imports/tally", companyScope({ method: "POST", body, signal, ...answerOf("importAnswer") }));
  },
};
