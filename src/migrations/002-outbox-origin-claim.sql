-- Each outbox record remembers the server it was saved for, so that it is
-- only ever sent there. Records from before this column existed are taken
-- over by the first engine that runs against the server then set.
ALTER TABLE outbox ADD COLUMN origin TEXT;
CREATE INDEX IF NOT EXISTS outbox_origin_status_idx ON outbox(origin, status);
