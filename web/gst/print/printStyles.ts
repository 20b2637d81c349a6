// Print rules of the invoice page, in the page only while it is shown, so
// printing any other screen prints it unchanged. On paper only the sheet is
// left: the shell's frame (header, sidebar, key bar) is hidden, and the fixed
// full-height layout that scrolls the main area on screen is undone so that a
// long invoice runs on over several pages instead of being clipped at one.
export const INVOICE_PRINT_CSS = `
@page { size: A4; margin: 12mm; }
@media print {
  html, body, #root { height: auto !important; overflow: visible !important; }
  #root > div, #root > div > div, #root div:has(main) {
    display: block !important; height: auto !important; min-height: 0 !important; padding: 0 !important;
    overflow: visible !important;
  }
  header, nav, footer { display: none !important; }
  /* Hidden on paper whatever the block rules above say: a toast still showing, and whatever is marked
     print:hidden (the host's title bar, the toolbar). The "#root" outweighs those rules' own. */
  #root [aria-live="polite"], #root .print\\:hidden { display: none !important; }
  main { display: block !important; height: auto !important; overflow: visible !important; padding: 0 !important; }
  tr { break-inside: avoid; page-break-inside: avoid; }
  body { background: #ffffff !important; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
`;
