// Company administration and data exchange: the company profile with its backup, the team and
// the import of an XML export.
export { CompanySettingsPage, CompanyProfileForm } from "./CompanySettingsPage";
export { NewCompanyDialog } from "./NewCompanyDialog";
export { BackupSection } from "./BackupSection";
export { TeamPage } from "./TeamPage";
export { InviteMemberDialog } from "./InviteMemberDialog";
export { ImportPage } from "./ImportPage";
export { ImportSummary, ImportActionBadge } from "./ImportSummary";
export * from "./companyForms";
export * from "./importFile";
export * from "./team";
export * from "./backup";
