/**
 * The shape of the current user's session (GET /auth/me), read on start-up before any screen: the
 * one answer shape kept in the script that runs before the login screen.
 */
import { listOf, maybe, record, text } from "./shape";

const named = { id: text, name: text };

export const sessionAnswer = record({
  user: record(named),
  tenant: record({ name: text }),
  role: text,
  effectivePermissions: maybe(listOf(text)),
  companies: listOf(record(named)),
});
