
CREATE TABLE IF NOT EXISTS cache_ledgers (
  id TEXT PRIMARY KEY, company_id TEXT, name TEXT, group_id TEXT,
  opening_balance TEXT, opening_dr_cr TEXT, json TEXT, updated_at TEXT
);
CREATE INDEX IF NOT EXISTS cache_ledgers_company_idx ON cache_ledgers(company_id, name);

CREATE TABLE IF NOT EXISTS cache_account_groups (
  id TEXT PRIMARY KEY, company_id TEXT, name TEXT, parent_id TEXT,
  nature TEXT, json TEXT
);
CREATE INDEX IF NOT EXISTS cache_groups_company_idx ON cache_account_groups(company_id);

CREATE TABLE IF NOT EXISTS cache_voucher_types (
  id TEXT PRIMARY KEY, company_id TEXT, name TEXT, base_type TEXT, json TEXT
);
CREATE INDEX IF NOT EXISTS cache_vtypes_company_idx ON cache_voucher_types(company_id);

CREATE TABLE IF NOT EXISTS cache_meta (
  company_id TEXT, entity TEXT, last_pulled_at TEXT, server_cursor TEXT,
  PRIMARY KEY (company_id, entity)
);

CREATE TABLE IF NOT EXISTS outbox (
  client_id     TEXT PRIMARY KEY,
  company_id    TEXT NOT NULL,
  op            TEXT NOT NULL,
  label         TEXT,
  payload       TEXT NOT NULL,
  status        TEXT NOT NULL,
  server_id     TEXT,
  server_number TEXT,
  attempts      INTEGER NOT NULL DEFAULT 0,
  last_error    TEXT,
  created_at    TEXT NOT NULL,
  updated_at    TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS outbox_status_idx ON outbox(company_id, status);
