import type { ComponentType } from "react";

/** One screen drawn in the shell's main area. Paths are given in full. */
export interface ShellRoute {
  path: string;
  screen: ComponentType;
}
