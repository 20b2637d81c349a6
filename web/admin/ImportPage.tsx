import { useEffect, useRef, useState, type DragEvent } from "react";
import { AlertCircle, Check, CheckCircle2, ChevronRight, FileText, Info, Upload } from "lucide-react";
import { useAuth } from "@/api";
import { Button, Select, cn, useToast } from "@/ui";
import {
  confirmLabel,
  createdRecordCount,
  formatBytes,
  importErrorText,
  importFileRefusal,
  readImportFile,
  utf8ToBase64,
  type TallyImportResult,
} from "./importFile";
import { ImportSummary } from "./ImportSummary";
import { useTallyImport } from "./queries";

type Step = "upload" | "preview" | "done";
type Handling = "skip" | "suspense";

const STEPS: readonly (readonly [Step, string])[] = [
  ["upload", "Choose file"],
  ["preview", "Preview"],
  ["done", "Imported"],
];

function StepIndicator({ step }: { step: Step }) {
  const current = STEPS.findIndex(([s]) => s === step);
  return (
    <ol className="flex items-center gap-2 text-sm" aria-label="Import steps">
      {STEPS.map(([key, label], index) => {
        const done = index < current;
        const active = index === current;
        return (
          <li key={key} className="flex items-center gap-2" aria-current={active ? "step" : undefined}>
            {index > 0 ? <ChevronRight className="h-4 w-4 text-muted-foreground" aria-hidden /> : null}
            <span
              className={cn(
                "flex h-6 w-6 items-center justify-center rounded-full border text-xs font-semibold",
                active && "border-primary bg-primary text-primary-foreground",
                done && "border-credit bg-credit-soft text-credit",
                !active && !done && "text-muted-foreground",
              )}
            >
              {done ? <Check className="h-3.5 w-3.5" aria-label={`${index + 1}`} /> : index + 1}
            </span>
            <span className={cn(active ? "font-medium text-foreground" : done ? "text-credit" : "text-muted-foreground")}>{label}</span>
          </li>
        );
      })}
    </ol>
  );
}

interface Chosen {
  name: string;
  size: number;
  text: string;
}

export function ImportPage() {
  const { companyId } = useAuth();
  const toast = useToast();
  const run = useTallyImport();
  const [step, setStep] = useState<Step>("upload");
  const [chosen, setChosen] = useState<Chosen | null>(null);
  const [handling, setHandling] = useState<Handling>("skip");
  // The preview belongs to the company it was made for; the import goes only to that company.
  const [preview, setPreview] = useState<{ result: TallyImportResult; companyId: string | null } | null>(null);
  const [result, setResult] = useState<TallyImportResult | null>(null);
  const [fileError, setFileError] = useState<string | null>(null);
  const [dragOver, setDragOver] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const currentCompany = useRef(companyId);
  // Only the last chosen file's reading counts.
  const readTicket = useRef(0);

  useEffect(() => {
    if (currentCompany.current === companyId) return;
    currentCompany.current = companyId;
    setPreview(null);
    setStep((s) => (s === "preview" ? "upload" : s));
  }, [companyId]);

  const accept = async (file: File | undefined) => {
    if (!file) return;
    setFileError(null);
    const refusal = importFileRefusal(file);
    if (refusal) return setFileError(refusal);
    const ticket = ++readTicket.current;
    let text: string;
    try {
      text = await readImportFile(file);
    } catch (failure) {
      if (ticket === readTicket.current) setFileError((failure as Error).message);
      return;
    }
    if (ticket !== readTicket.current) return;
    setChosen({ name: file.name, size: file.size, text });
    setPreview(null);
    setResult(null);
  };

  const reset = () => {
    readTicket.current += 1;
    setStep("upload");
    setChosen(null);
    setPreview(null);
    setResult(null);
    setFileError(null);
  };

  const runPreview = async () => {
    if (!chosen || run.isPending) return;
    const forCompany = companyId;
    let answer: TallyImportResult;
    try {
      answer = await run.mutateAsync({ dryRun: true, onUnbalanced: handling, xmlBase64: utf8ToBase64(chosen.text) });
    } catch (failure) {
      toast("error", importErrorText(failure));
      return;
    }
    // A preview that answers after a company switch counts the other company's books.
    if (currentCompany.current !== forCompany) return;
    setPreview({ result: answer, companyId: forCompany });
    setStep("preview");
  };

  const runImport = async () => {
    if (!chosen || !preview || run.isPending || preview.companyId !== currentCompany.current) return;
    let answer: TallyImportResult;
    try {
      answer = await run.mutateAsync({ dryRun: false, onUnbalanced: handling, xmlBase64: utf8ToBase64(chosen.text) });
    } catch (failure) {
      toast("error", importErrorText(failure, true));
      return;
    }
    setResult(answer);
    setStep("done");
    toast("success", "Import complete");
  };

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDragOver(false);
    void accept(event.dataTransfer.files?.[0]);
  };

  const created = preview ? createdRecordCount(preview.result) : 0;

  return (
    <div className="flex max-w-4xl flex-col gap-5 p-6">
      <header className="flex flex-col gap-1">
        <h1 className="flex items-center gap-2 text-lg font-semibold tracking-tight">
          <Upload className="h-5 w-5 text-muted-foreground" aria-hidden />
          Import from Tally
        </h1>
        <p className="text-sm text-muted-foreground">
          Bring your existing books across in one step. Export from Tally Prime (Gateway of Tally → Display → Export → XML) and drop the
          file here. We’ll preview exactly what will be created before anything is saved — your data in Tally is never touched.
        </p>
      </header>
      <StepIndicator step={step} />

      {step === "upload" ? (
        <div className="flex flex-col gap-4">
          <div
            data-testid="import-drop-zone"
            className={cn(
              "flex flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed bg-card px-6 py-10 text-center",
              dragOver && "border-primary bg-accent",
            )}
            onDragOver={(event) => {
              event.preventDefault();
              setDragOver(true);
            }}
            onDragEnter={(event) => {
              event.preventDefault();
              setDragOver(true);
            }}
            onDragLeave={() => setDragOver(false)}
            onDrop={onDrop}
          >
            {chosen ? (
              <>
                <FileText className="h-8 w-8 text-muted-foreground" aria-hidden />
                <p className="text-sm font-medium">{chosen.name}</p>
                <p className="font-mono text-xs text-muted-foreground">{formatBytes(chosen.size)}</p>
                <button type="button" className="text-sm text-primary underline-offset-2 hover:underline" onClick={reset}>
                  Choose a different file
                </button>
              </>
            ) : (
              <>
                <Upload className="h-8 w-8 text-muted-foreground" aria-hidden />
                <p className="text-sm">
                  Drag your Tally <span className="font-mono">.xml</span> here, or
                </p>
                <Button variant="secondary" size="sm" onClick={() => inputRef.current?.click()}>
                  Browse files
                </Button>
                <p className="text-xs text-muted-foreground">Masters and vouchers, up to 20 MB.</p>
              </>
            )}
            <input
              ref={inputRef}
              type="file"
              accept=".xml,text/xml,application/xml"
              className="hidden"
              aria-label="Tally XML file"
              tabIndex={-1}
              onChange={(event) => {
                const file = event.target.files?.[0];
                // Cleared so that choosing the same file again is a new choice.
                event.target.value = "";
                void accept(file);
              }}
            />
          </div>
          {fileError ? (
            <p role="alert" className="flex items-center gap-2 text-sm text-destructive">
              <AlertCircle className="h-4 w-4" aria-hidden />
              {fileError}
            </p>
          ) : null}
          <div className="flex flex-col gap-2 rounded-lg border bg-card p-4">
            <p className="text-sm font-medium">If a legacy voucher doesn’t balance</p>
            <div className="flex items-start gap-4">
              <div className="w-72 shrink-0">
                <Select aria-label="Unbalanced voucher handling" value={handling} onValueChange={(v) => setHandling(v as Handling)}>
                  <option value="skip">Skip it (leave for me to fix)</option>
                  <option value="suspense">Balance via Suspense A/c</option>
                </Select>
              </div>
              <p className="text-xs text-muted-foreground">
                Every posted voucher must have equal debit and credit. “Suspense A/c” parks any rounding gap so a whole day-book imports
                cleanly; you can clear it later.
              </p>
            </div>
          </div>
          <div className="flex justify-end">
            <Button disabled={!chosen || chosen.text === "" || run.isPending} onClick={() => void runPreview()}>
              {run.isPending ? "Reading your books…" : "Preview import"}
              <ChevronRight className="h-4 w-4" aria-hidden />
            </Button>
          </div>
        </div>
      ) : null}

      {step === "preview" && preview ? (
        <div className="flex flex-col gap-4">
          <div className="flex gap-3 rounded-lg border border-info/40 bg-info/10 p-3 text-sm" role="note">
            <Info className="mt-0.5 h-4 w-4 shrink-0 text-info" aria-hidden />
            <div>
              <p className="font-medium">This is a preview — nothing has been saved yet.</p>
              <p className="text-muted-foreground">
                These are the exact counts that will be created when you confirm. Re-importing the same file is safe: anything already
                present is matched, not duplicated.
              </p>
            </div>
          </div>
          <ImportSummary summary={preview.result} />
          <div className="flex justify-between">
            <Button variant="secondary" disabled={run.isPending} onClick={() => setStep("upload")}>
              Back
            </Button>
            <Button autoFocus disabled={run.isPending || created === 0} onClick={() => void runImport()}>
              {run.isPending ? "Importing…" : confirmLabel(created)}
            </Button>
          </div>
        </div>
      ) : null}

      {step === "done" && result ? (
        <div className="flex flex-col gap-4">
          <div className="flex items-center gap-2 rounded-lg border border-credit/40 bg-credit-soft p-3 text-sm font-medium text-credit" role="status">
            <CheckCircle2 className="h-4 w-4" aria-hidden />
            Import complete — your Tally data is now in Quorvantix.
          </div>
          <ImportSummary summary={result} />
          <div>
            <Button variant="secondary" autoFocus onClick={reset}>
              Import another file
            </Button>
          </div>
        </div>
      ) : null}
    </div>
  );
}
