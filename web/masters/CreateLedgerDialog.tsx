import { useMemo, useRef, useState, type FormEvent, type KeyboardEvent } from "react";
import { createPortal } from "react-dom";
import { useQuery } from "@tanstack/react-query";
import { X } from "lucide-react";
import { isUnknownOutcome, unknownOutcomeText, useAuth, type LedgerCreateBody } from "@/api";
import { Button, FailureBoundary, FieldLabel, Input, Kbd, Select, matchesCombo, useEscapeLayer, useToast, type DrCr } from "@/ui";
import { AmountInput, commitFocusedAmount } from "@/vouchers";
import { DrCrToggle } from "./DrCrToggle";
import { ErrorLine } from "./MasterKit";
import { useModalKeys } from "./ModalPanel";
import { ledgerCreateBody } from "./forms";
import { masterErrorText } from "./masterText";
import { EarlierLedgerError, accountGroupTreeQuery, useCreateLedger } from "./queries";
import { flattenTree, indentedOption } from "./trees";

/** The ledger create form, a modal of its own; it exists only while open, so each opening starts empty. */
function LedgerDialogForm({ onClose }: { onClose: () => void }) {
  const { companyId } = useAuth();
  const toast = useToast();
  const groups = useQuery(accountGroupTreeQuery(companyId, 300_000));
  const options = useMemo(() => flattenTree(groups.data?.data ?? []), [groups.data]);
  const create = useCreateLedger();

  const [name, setName] = useState("");
  const [groupId, setGroupId] = useState("");
  const [opening, setOpening] = useState("");
  const [drCr, setDrCr] = useState<DrCr>("dr");
  const [error, setError] = useState("");
  // The body of the first save that ended without a known outcome: its ledger may exist already.
  const earlier = useRef<LedgerCreateBody | null>(null);
  // The amount as last committed, read right after `commitFocusedAmount` within the same submit.
  const openingRef = useRef("");
  const panelRef = useRef<HTMLDivElement>(null);

  useEscapeLayer(onClose);

  const submit = () => {
    if (create.isPending) return;
    // An amount still being typed counts as if its box had been left.
    commitFocusedAmount();
    setError("");
    if (name.trim() === "") return setError("Name is required.");
    if (groupId === "") return setError("Choose a group — it decides where this ledger reports.");
    const body = ledgerCreateBody(name, groupId, openingRef.current, drCr);
    create.mutate(
      { body, earlier: earlier.current },
      {
        onSuccess: (ledger) => {
          toast("success", `Ledger '${ledger.name}' created`);
          onClose();
        },
        onError: (failure) => {
          // The first such save is the one to look for: a later failure may be of the look-up
          // alone, and a later create that did happen is refused by name by the server.
          if (isUnknownOutcome(failure)) earlier.current ??= body;
          if (failure instanceof EarlierLedgerError) return setError(failure.message);
          setError(
            masterErrorText(failure, {
              CONFLICT: "A ledger with this name already exists in this company.",
              unknown: unknownOutcomeText("ledger", "the ledger list"),
              fallback: "Could not create the ledger. Try again.",
            }),
          );
        },
      },
    );
  };

  const onKeyDown = useModalKeys(panelRef, (event: KeyboardEvent<HTMLElement>) => {
    if (matchesCombo(event, "ctrl+a")) {
      event.preventDefault();
      submit();
    } else if (matchesCombo(event, "alt+n")) {
      event.preventDefault();
    }
  });

  const onFormSubmit = (event: FormEvent) => {
    event.preventDefault();
    submit();
  };

  return createPortal(
    <div
      data-dialog-overlay=""
      className="fixed inset-0 z-50 flex items-start justify-center overflow-y-auto bg-foreground/30 px-4 py-[10vh]"
      onClick={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        ref={panelRef}
        role="dialog"
        aria-modal="true"
        aria-label="Create ledger"
        onKeyDown={onKeyDown}
        className="grid w-full max-w-md gap-4 rounded-lg border bg-popover p-5 text-popover-foreground shadow-dialog"
      >
        <div className="flex items-center justify-between">
          <h2 className="text-base font-semibold tracking-tight">Create ledger</h2>
          <Button size="icon" variant="ghost" aria-label="Close" title="Close" onClick={onClose}>
            <X className="h-4 w-4" aria-hidden />
          </Button>
        </div>
        <form className="grid gap-4" onSubmit={onFormSubmit} noValidate>
          <div>
            <FieldLabel htmlFor="ledger-name" required>
              Name
            </FieldLabel>
            <Input
              id="ledger-name"
              autoFocus
              autoComplete="off"
              placeholder="e.g. Acme Industries"
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
          </div>
          <div>
            <FieldLabel htmlFor="ledger-group" required>
              Under group
            </FieldLabel>
            <Select id="ledger-group" value={groupId} onValueChange={setGroupId}>
              <option value="">Select group</option>
              {options.map((g) => (
                <option key={g.id} value={g.id}>
                  {indentedOption(g.name, g.depth, 3)}
                </option>
              ))}
            </Select>
          </div>
          <div>
            <FieldLabel htmlFor="ledger-opening">Opening balance</FieldLabel>
            <div className="flex items-center gap-2">
              <AmountInput
                id="ledger-opening"
                value={opening}
                onChange={(value) => {
                  openingRef.current = value;
                  setOpening(value);
                }}
                onKeyDown={(event) => {
                  if (event.key === "Enter") {
                    event.preventDefault();
                    submit();
                  }
                }}
              />
              <DrCrToggle value={drCr} onChange={setDrCr} />
            </div>
          </div>
          <ErrorLine text={error} />
          <div className="flex justify-end gap-2">
            <Button variant="secondary" onClick={onClose}>
              Cancel <Kbd className="ml-1">Esc</Kbd>
            </Button>
            <Button type="submit" disabled={create.isPending}>
              {create.isPending ? "Saving…" : "Save ledger"}
              <Kbd className="ml-1 border-primary-foreground/30 bg-primary-foreground/10 text-primary-foreground">Ctrl+A</Kbd>
            </Button>
          </div>
        </form>
      </div>
    </div>,
    document.body,
  );
}

/**
 * The ledger dialog, opened over a voucher or the ledger list: should it fail, its failure shows in
 * its own panel and the form below keeps what was typed.
 */
export function CreateLedgerDialog({ onClose }: { onClose: () => void }) {
  return (
    <FailureBoundary
      what="This dialog"
      onBack={onClose}
      frame={(failure) =>
        createPortal(
          <div data-dialog-overlay="" className="fixed inset-0 z-50 flex items-start justify-center bg-foreground/30 px-4 py-[10vh]">
            <div role="dialog" aria-modal="true" aria-label="Create ledger" className="w-full max-w-md rounded-lg border bg-popover p-5 shadow-dialog">
              {failure}
            </div>
          </div>,
          document.body,
        )
      }
    >
      <LedgerDialogForm onClose={onClose} />
    </FailureBoundary>
  );
}
