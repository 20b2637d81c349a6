import { useCallback, useEffect, useRef, useState } from "react";
import { localSettings, type Theme } from "@/api/http";

export type { Theme };

/** Sets or removes the root element's "dark" class, on which every colour token switches. */
export function applyThemeClass(theme: Theme): void {
  document.documentElement.classList.toggle("dark", theme === "dark");
}

/** The light or dark theme: starts from the stored one; toggling stores the new theme, then shows it. */
export function useTheme(): { theme: Theme; toggleTheme: () => void } {
  const [theme, setThemeState] = useState<Theme>(() => localSettings.getTheme());
  const current = useRef(theme);

  useEffect(() => {
    applyThemeClass(theme);
  }, [theme]);

  const toggleTheme = useCallback(() => {
    const next: Theme = current.current === "dark" ? "light" : "dark";
    current.current = next;
    localSettings.setTheme(next);
    setThemeState(next);
  }, []);

  return { theme, toggleTheme };
}
