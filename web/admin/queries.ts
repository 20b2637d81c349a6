// Company administration's reads and writes: query options keyed through the key factories, and
// mutations that invalidate through them.
import { useMutation, useQueryClient } from "@tanstack/react-query";
import {
  companiesApi,
  companyKeys,
  importsApi,
  isUnknownOutcome,
  tenantApi,
  tenantKeys,
  type CompanyCreateBody,
  type CompanyUpdateBody,
} from "@/api";
import { tallyImportBody } from "./importEncoding";
import type { TallyImportResult } from "./importFile";

export function companyQuery(companyId: string | null) {
  return {
    queryKey: companyKeys.detail(companyId),
    queryFn: () => companiesApi.get(companyId!),
    enabled: Boolean(companyId),
  };
}

export function membersQuery(enabled: boolean) {
  return { queryKey: tenantKeys.members, queryFn: () => tenantApi.members(), enabled };
}

export function invitesQuery(enabled: boolean) {
  return { queryKey: tenantKeys.invites, queryFn: () => tenantApi.invites(), enabled };
}

export function useUpdateCompany() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ id, body }: { id: string; body: CompanyUpdateBody }) => companiesApi.update(id, body),
    onSuccess: (_answer, { id }) => void client.invalidateQueries({ queryKey: companyKeys.detail(id) }),
    // The update may have been made: the profile is read again so that it shows.
    onError: (error, { id }) => {
      if (isUnknownOutcome(error)) void client.invalidateQueries({ queryKey: companyKeys.detail(id) });
    },
  });
}

export function useCreateCompany() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (body: CompanyCreateBody) => companiesApi.create(body),
    onError: (error) => {
      if (isUnknownOutcome(error)) void client.invalidateQueries({ queryKey: companyKeys.all });
    },
  });
}

/** Every team write invalidates both lists: a removal or role change can touch either. */
function useTeamWrite<A, R>(write: (args: A) => Promise<R>) {
  const client = useQueryClient();
  const refresh = () => {
    void client.invalidateQueries({ queryKey: tenantKeys.members });
    void client.invalidateQueries({ queryKey: tenantKeys.invites });
  };
  return useMutation({
    mutationFn: write,
    onSuccess: refresh,
    onError: (error) => {
      if (isUnknownOutcome(error)) refresh();
    },
  });
}

export const useUpdateMember = () => useTeamWrite(({ id, role }: { id: string; role: string }) => tenantApi.updateMember(id, { role }));
export const useRemoveMember = () => useTeamWrite((id: string) => tenantApi.removeMember(id));
export const useRevokeInvite = () => useTeamWrite((id: string) => tenantApi.revokeInvite(id));
export const useCreateInvite = () => useTeamWrite((body: { email: string; role: string }) => tenantApi.createInvite(body));

export interface TallyImportRun {
  dryRun: boolean;
  onUnbalanced: "skip" | "suspense";
  /** The file's Base64, as the reading made it. */
  xmlBase64: Blob;
  signal?: AbortSignal;
}

export function useTallyImport() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ dryRun, onUnbalanced, xmlBase64, signal }: TallyImportRun) =>
      importsApi.tally<TallyImportResult>(tallyImportBody(dryRun, onUnbalanced, xmlBase64), signal),
    // A real import may touch every screen of every company: nothing cached stays fresh.
    onSuccess: (_result, run) => {
      if (!run.dryRun) void client.invalidateQueries();
    },
    onError: (error, body) => {
      if (!body.dryRun && isUnknownOutcome(error)) void client.invalidateQueries();
    },
  });
}
