import { useEffect, useRef, useState, type DragEvent } from "react";
import { AlertCircle, Check, CheckCircle2, ChevronRight, FileText, Info, Upload } from "lucide-react";
import { useAuth } from "@/api";
import { Button, Kbd, Select, cn, useEscapeLayer, useToast } from "@/ui";
import {
  UNREADABLE,
  companyChangedNotice,
  confirmLabel,
  createdRecordCount,
  formatBytes,
  importErrorText,
  importFileRefusal,
  readingProgressText,
  type TallyImportResult,
} from "./importFile";
import { ReadingCancelled, startImportReading } from "./importReading";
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
  /** The file's text as the import sends it (UTF-8, then Base64); read once, sent for both calls. */
  xmlBase64: Blob;
  empty: boolean;
}

/** Work on the file that may take a while: reading it, or sending it. */
type Work =
  | { kind: "reading"; read: number; size: number; cancel: () => void }
  | { kind: "sending"; cancel: (() => void) | null };

/** How long work runs before its progress is shown: quick work does not flash a bar. */
const PROGRESS_DELAY_MS = 300;

function ImportProgress({ work }: { work: Work }) {
  const reading = work.kind === "reading";
  const label = reading ? readingProgressText(work.read, work.size) : "Sending…";
  return (
    <div className="flex flex-col gap-1.5 rounded-lg border bg-card p-3" role="status" aria-label={label}>
      <div className="flex items-center justify-between gap-3 text-sm">
        <span>{label}</span>
        {work.cancel ? (
          <button type="button" className="flex items-center gap-1.5 text-xs text-muted-foreground hover:text-foreground" onClick={work.cancel}>
            <Kbd>Esc</Kbd> Cancel
          </button>
        ) : null}
      </div>
      <div
        role="progressbar"
        aria-label={reading ? "Reading file" : "Sending"}
        aria-valuemin={reading ? 0 : undefined}
        aria-valuemax={reading ? work.size : undefined}
        aria-valuenow={reading ? work.read : undefined}
        className="h-1.5 overflow-hidden rounded-full bg-muted"
      >
        <div
          className={cn("h-full rounded-full bg-primary transition-[width]", !reading && "w-1/3 animate-pulse")}
          style={reading ? { width: `${work.size > 0 ? (work.read / work.size) * 100 : 100}%` } : undefined}
        />
      </div>
    </div>
  );
}

export function ImportPage() {
  const { companyId, companies } = useAuth();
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
  // Why the file and its preview were dropped, when it was the company's change.
  const [notice, setNotice] = useState<string | null>(null);
  const [work, setWork] = useState<Work | null>(null);
  const [showProgress, setShowProgress] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  const currentCompany = useRef(companyId);
  // The reading under way, if any: only the last chosen file's reading counts.
  const reading = useRef<{ cancel: () => void } | null>(null);
  // The dry run under way, with the company it counts.
  const dryRun = useRef<{ abort: AbortController; companyId: string | null } | null>(null);
  const heldPreview = useRef(preview);
  heldPreview.current = preview;
  const companyName = useRef<(id: string | null) => string>(() => "");
  companyName.current = (id) => companies.find((company) => company.id === id)?.name ?? "";

  const stopReading = () => {
    reading.current?.cancel();
    reading.current = null;
  };

  // Leaving the page ends what it started.
  useEffect(
    () => () => {
      reading.current?.cancel();
      dryRun.current?.abort.abort();
    },
    [],
  );

  useEffect(() => {
    if (currentCompany.current === companyId) return;
    currentCompany.current = companyId;
    // A preview counts one company's books: made (or being made) for the company before, it is
    // dropped with its file, and the page says why.
    if (heldPreview.current === null && dryRun.current === null) return;
    dryRun.current?.abort.abort();
    dryRun.current = null;
    stopReading();
    setPreview(null);
    setChosen(null);
    setFileError(null);
    setStep((s) => (s === "preview" ? "upload" : s));
    setNotice(companyChangedNotice(companyName.current(companyId)));
  }, [companyId]);

  useEffect(() => {
    if (!work) return setShowProgress(false);
    const timer = setTimeout(() => setShowProgress(true), PROGRESS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [work?.kind]); // eslint-disable-line react-hooks/exhaustive-deps -- the delay runs once per kind of work, not per progress step

  useEscapeLayer(() => work?.cancel?.(), Boolean(work?.cancel));

  const accept = async (file: File | undefined) => {
    if (!file) return;
    setFileError(null);
    const refusal = importFileRefusal(file);
    if (refusal) return setFileError(refusal);
    stopReading();
    const mine = startImportReading(file, (read) => setWork((w) => (w?.kind === "reading" ? { ...w, read } : w)));
    reading.current = mine;
    const cancel = () => {
      if (reading.current !== mine) return;
      stopReading();
      setWork(null);
    };
    setWork({ kind: "reading", read: 0, size: file.size, cancel });
    let encoded;
    try {
      encoded = await mine.done;
    } catch (failure) {
      if (reading.current === mine) {
        reading.current = null;
        setWork(null);
      }
      if (!(failure instanceof ReadingCancelled)) setFileError(UNREADABLE);
      return;
    }
    if (reading.current !== mine) return;
    reading.current = null;
    setWork(null);
    setChosen({ name: file.name, size: file.size, xmlBase64: encoded.base64, empty: encoded.utf8Bytes === 0 });
    setNotice(null);
    setPreview(null);
    setResult(null);
  };

  const reset = () => {
    stopReading();
    setWork(null);
    setStep("upload");
    setChosen(null);
    setPreview(null);
    setResult(null);
    setFileError(null);
    setNotice(null);
  };

  const runPreview = async () => {
    if (!chosen || run.isPending || work) return;
    const forCompany = companyId;
    const mine = { abort: new AbortController(), companyId: forCompany };
    dryRun.current = mine;
    setWork({ kind: "sending", cancel: () => mine.abort.abort() });
    let answer: TallyImportResult;
    try {
      answer = await run.mutateAsync({ dryRun: true, onUnbalanced: handling, xmlBase64: chosen.xmlBase64, signal: mine.abort.signal });
    } catch (failure) {
      if (dryRun.current === mine) dryRun.current = null;
      setWork(null);
      // Cancelled by the user or dropped by a company change: nothing to report.
      if (!mine.abort.signal.aborted) toast("error", importErrorText(failure));
      return;
    }
    if (dryRun.current === mine) dryRun.current = null;
    setWork(null);
    // A preview that answers after a company switch counts the other company's books.
    if (currentCompany.current !== forCompany) return;
    setPreview({ result: answer, companyId: forCompany });
    setStep("preview");
  };

  const runImport = async () => {
    if (!chosen || !preview || run.isPending || work || preview.companyId !== currentCompany.current) return;
    // Once sent, the import is the server's: it is waited for, not cancelled.
    setWork({ kind: "sending", cancel: null });
    let answer: TallyImportResult;
    try {
      answer = await run.mutateAsync({ dryRun: false, onUnbalanced: handling, xmlBase64: chosen.xmlBase64 });
    } catch (failure) {
      toast("error", importErrorText(failure, true));
      return;
    } finally {
      setWork(null);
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
          {work?.kind === "reading" && showProgress ? <ImportProgress work={work} /> : null}
          {fileError ? (
            <p role="alert" className="flex items-center gap-2 text-sm text-destructive">
              <AlertCircle className="h-4 w-4" aria-hidden />
              {fileError}
            </p>
          ) : null}
          {notice ? (
            <p role="status" className="flex items-center gap-2 text-sm text-muted-foreground">
              <Info className="h-4 w-4 shrink-0 text-info" aria-hidden />
              {notice}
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
          {work?.kind === "sending" && showProgress ? <ImportProgress work={work} /> : null}
          <div className="flex justify-end">
            <Button disabled={!chosen || chosen.empty || run.isPending || work !== null} onClick={() => void runPreview()}>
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
          {work?.kind === "sending" && showProgress ? <ImportProgress work={work} /> : null}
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
