import { isZeroAmount, type AmountLike } from "@/ui";

export const DEFAULT_BUCKET_LABELS = ["0-30", "31-60", "61-90", "90+"];

/** Colour of an ageing bucket's figure by the bucket's position and its amount. */
export function ageingBucketTone(index: number, amount: AmountLike): string {
  if (isZeroAmount(amount)) return "text-muted-foreground";
  if (index === 1) return "text-warning";
  if (index >= 2) return "text-overdue font-medium";
  return "text-foreground";
}
