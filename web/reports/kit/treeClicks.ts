import { useCallback, type Dispatch, type SetStateAction } from "react";
import { toggled } from "../trial-balance/visibleRows";

/**
 * The mouse side of a report tree: a click on a row focuses it and acts on it (open or drill), a
 * click on its chevron opens or closes that row alone.
 */
export function useTreeClicks(
  setFocus: Dispatch<SetStateAction<number>>,
  activate: (index: number) => void,
  setExpanded: Dispatch<SetStateAction<Set<string>>>,
) {
  const onClickRow = useCallback(
    (index: number) => {
      setFocus(index);
      activate(index);
    },
    [activate, setFocus],
  );
  const onToggle = useCallback((id: string) => setExpanded((set) => toggled(set, id)), [setExpanded]);
  return { onClickRow, onToggle };
}
