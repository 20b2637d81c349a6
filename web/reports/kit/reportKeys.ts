import type { FunctionKeyItem } from "@/ui";

/** The report key bar's right-hand item: shown, never active. */
export const CONFIGURE_KEY: FunctionKeyItem = { key: "F12", label: "Configure", disabled: true };
export const REPORT_RIGHT_KEYS: ReadonlyArray<FunctionKeyItem> = [CONFIGURE_KEY];
