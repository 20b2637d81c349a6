import { useNavigate, useParams } from "react-router-dom";
import { Boxes } from "lucide-react";
import { FunctionKeyBar, type FunctionKeyItem, useScreenFocus } from "@/ui";
import { StockItemCombobox } from "@/gst";
import { REPORT_RIGHT_KEYS } from "@/reports";
import { StockItemMovementPage } from "./StockItemMovementPage";

/** "/app/reports/stock-item": choose an item to see its movement. */
export function StockItemPickerPage() {
  const navigate = useNavigate();
  const keys: FunctionKeyItem[] = [{ key: "F4", label: "Stock Summary", onTrigger: () => navigate("/app/reports/stock-summary") }];
  useScreenFocus();
  return (
    <div className="pb-14">
      <h1 className="mb-3 flex items-center gap-2 text-lg font-semibold">
        <Boxes className="h-5 w-5 text-primary" />
        Stock Item Movement
      </h1>
      <div className="max-w-lg rounded-lg border bg-card p-4 text-sm">
        <p className="mb-2 text-muted-foreground">Choose a stock item to see its movement ledger.</p>
        <StockItemCombobox
          value={null}
          autoFocus
          placeholder="Search item…"
          onSelect={(item) => navigate(`/app/reports/stock-item/${encodeURIComponent(item.id)}`)}
        />
      </div>
      <FunctionKeyBar keys={keys} rightKeys={REPORT_RIGHT_KEYS} />
    </div>
  );
}

/** Both stock item routes: the movement of the item in the address (a fresh page per item), else the picker. */
export function StockItemRoute() {
  const { id } = useParams();
  return id ? <StockItemMovementPage key={id} itemId={id} /> : <StockItemPickerPage />;
}
