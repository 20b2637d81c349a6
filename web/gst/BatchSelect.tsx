import { useQuery } from "@tanstack/react-query";
import { Link } from "react-router-dom";
import { batchKeys, batchesApi, useAuth } from "@/api";
import { Button, Select, cn } from "@/ui";

export interface BatchRef {
  id: string;
  name: string;
}

export interface BatchSelectProps {
  stockItemId: string;
  value: BatchRef | null;
  onSelect: (batch: BatchRef | null) => void;
  "aria-label"?: string;
  className?: string;
}

export function batchListQueryOptions(companyId: string | null, stockItemId: string) {
  return {
    queryKey: batchKeys.list(companyId, stockItemId),
    queryFn: () => batchesApi.list(stockItemId, { limit: 100 }),
  };
}

/** The batch of a batch-tracked line; in the warning colour until one is chosen. */
export function BatchSelect({ stockItemId, value, onSelect, className, ...rest }: BatchSelectProps) {
  const { companyId } = useAuth();
  const query = useQuery({ ...batchListQueryOptions(companyId, stockItemId), enabled: Boolean(companyId && stockItemId) });
  const batches = query.data?.data ?? [];

  // A failed list is not an empty one: say so and offer another try.
  if (query.isError) {
    return (
      <p role="status" className={cn("flex items-center gap-2 text-xs text-destructive", className)}>
        Could not load batches.
        <Button size="inline" variant="secondary" onClick={() => void query.refetch()}>
          Retry
        </Button>
      </p>
    );
  }
  if (query.isSuccess && batches.length === 0) {
    return (
      <p className={cn("text-xs text-warning", className)}>
        Batch-tracked — no batches yet.{" "}
        <Link to="/app/masters/batches" className="underline underline-offset-2">
          Create one
        </Link>
      </p>
    );
  }
  return (
    <Select
      aria-label={rest["aria-label"]}
      className={cn("h-8 text-xs", value === null && "border-warning text-warning", className)}
      value={value?.id ?? ""}
      onValueChange={(id) => {
        const batch = batches.find((b) => b.id === id);
        onSelect(batch ? { id: batch.id, name: batch.name } : null);
      }}
    >
      <option value="">Select batch…</option>
      {/* A stored batch shows by its name until the list has come in. */}
      {value && !batches.some((b) => b.id === value.id) ? <option value={value.id}>{value.name}</option> : null}
      {batches.map((b) => (
        <option key={b.id} value={b.id}>
          {b.name}
        </option>
      ))}
    </Select>
  );
}
