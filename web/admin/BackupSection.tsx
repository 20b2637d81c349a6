import { useEffect, useRef, useState } from "react";
import { Download, HardDriveDownload } from "lucide-react";
import { ApiError, ErrorCodes, exportApi, useAuth, useCan } from "@/api";
import { Button, saveBlob, useToast } from "@/ui";
import { Section, WithTooltip } from "./adminKit";
import { defaultBackupName, formatBackupTime, readLastBackup, storeLastBackup } from "./backup";

function backupErrorText(error: unknown): string {
  if (error instanceof ApiError) {
    if (error.code === ErrorCodes.network || error.code === ErrorCodes.noServer) {
      return "The Quorvantix API is not reachable. Start the API server, then retry.";
    }
    return error.message;
  }
  return "Could not download the backup.";
}

export function BackupSection() {
  const { companyId, companies } = useAuth();
  const canExport = useCan("export:run");
  const toast = useToast();
  const [busy, setBusy] = useState(false);
  const [lastTime, setLastTime] = useState<string | null>(() => readLastBackup(companyId));
  // The company on screen now, for a download that ends after a switch.
  const shownCompany = useRef(companyId);

  useEffect(() => {
    shownCompany.current = companyId;
    setLastTime(readLastBackup(companyId));
  }, [companyId]);

  const download = async () => {
    // Everything about this backup belongs to the company selected at the click: the archive
    // (its request names that company), its default name and the remembered time.
    const forCompany = companyId;
    const name = companies.find((c) => c.id === forCompany)?.name ?? forCompany ?? "";
    setBusy(true);
    try {
      const file = await exportApi.full();
      const saved = await saveBlob(file.blob, file.filename || defaultBackupName(name));
      if (!saved) return;
      const now = new Date().toISOString();
      if (forCompany) {
        storeLastBackup(forCompany, now);
        if (shownCompany.current === forCompany) setLastTime(now);
      }
      toast("success", "Backup downloaded.");
    } catch (failure) {
      toast("error", backupErrorText(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Section title="Backup & export" icon={HardDriveDownload}>
      <p className="text-sm text-muted-foreground">
        Download everything in this company as a single ZIP — plain CSV and JSON files that open in Excel and import anywhere.
      </p>
      <div className="mt-3 flex items-center justify-between gap-3">
        <p className="text-sm">{lastTime ? `Last downloaded ${formatBackupTime(lastTime)}.` : "No backup downloaded on this machine yet."}</p>
        <WithTooltip tooltip={canExport ? undefined : "You don't have permission to run exports."}>
          {/* Busy, the button keeps the focus (a disabled one drops it to the page, and the user's next
              Tab would start from the top): it is only marked, and a press meanwhile does nothing. */}
          <Button
            variant="secondary"
            size="sm"
            disabled={!canExport}
            aria-disabled={busy || undefined}
            className={busy ? "opacity-50" : undefined}
            onClick={() => {
              if (!busy) void download();
            }}
          >
            <Download className="h-4 w-4" aria-hidden />
            {busy ? "Preparing…" : "Download full backup"}
          </Button>
        </WithTooltip>
      </div>
    </Section>
  );
}
