/** A signed e-invoice token of about `bytes` bytes: a JWS-like header, a base64url payload, a signature. */
export function signedInvoiceToken(bytes = 1000): string {
  const payload = Buffer.from(
    JSON.stringify({
      SellerGstin: "27AAKCK4821M1Z4",
      BuyerGstin: "29PVHPX6013D1Z0",
      DocNo: "INV/26-27/0044",
      DocTyp: "INV",
      DocDt: "20/11/2026",
      TotInvVal: 452677.5,
      ItemCnt: 60,
      MainHsnCode: "7308",
      Irn: "2b9f550168d54b5eca6f9905670307b1838c7bc8c8ee5fcfbd492f9d19772df7",
      IrnDt: "2026-11-20 12:34:56",
    }),
  ).toString("base64url");
  let token = `eyJhbGciOiJSUzI1NiIsImtpZCI6IjQ0NDQ0IiwidHlwIjoiSldUIn0.${payload}.`;
  const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (let i = 0; token.length < bytes; i++) token += alphabet[(i * 29 + 7) % alphabet.length];
  return token;
}
