import { lazy, type ComponentType } from "react";

/**
 * A screen loaded on demand: `load` imports the screen's module and `name` picks
 * its named export. Keeps the script that runs before the login screen small.
 */
export function lazyScreen<M extends Record<string, unknown>>(load: () => Promise<M>, name: keyof M & string) {
  return lazy(async () => {
    const module = await load();
    return { default: module[name] as ComponentType };
  });
}
