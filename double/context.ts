// What a route handler is given: the request, the double's state, who asks and,
// for company operations, the company's book. The server builds it; the route
// files only read it, so neither side imports the other.

import type { IncomingMessage } from "node:http";
import type { Router } from "./http";
import type { CompanyBook, DoubleState, Membership, UserRec } from "./state";

export interface Session {
  user: UserRec;
  tenantId: string;
  membership: Membership;
  accessToken: string;
}

export interface TokenPair {
  accessToken: string;
  refreshToken: string;
  tokenType: string;
  expiresIn: number;
}

/** What a route may ask of the running double beyond its state: tokens and the clientId switch. */
export interface DoubleHost {
  /** A repeated clientId answers the first voucher; tests turn this off to judge the client alone. */
  readonly dedupeClientIds: boolean;
  issueTokens(userId: string, tenantId: string): TokenPair;
  /** Exchanges a refresh token for a new pair; the old refresh token is spent. */
  refresh(refreshToken: string): TokenPair | null;
  revoke(accessToken: string | null, refreshToken: string | null): void;
}

/** The context of an anonymous operation (and the part every context shares). */
export interface Ctx {
  srv: DoubleHost;
  state: DoubleState;
  req: IncomingMessage;
  method: string;
  path: string;
  query: URLSearchParams;
  params: Record<string, string>;
  /** decoded JSON body (undefined when empty) */
  body: unknown;
  raw: Buffer;
  session: Session | null;
  book: CompanyBook | null;
}

/** A signed-in caller's operation: the access token has been checked. */
export interface UserCtx extends Ctx {
  session: Session;
}

/** A company operation: the X-Company-Id header named a company of the caller's firm. */
export interface CompanyCtx extends UserCtx {
  book: CompanyBook;
}

/** The context each route scope hands its handler. */
export interface ScopedCtx {
  anonymous: Ctx;
  user: UserCtx;
  company: CompanyCtx;
}

export type Routes = Router<ScopedCtx>;
