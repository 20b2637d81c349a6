-- Each outbox record remembers the user who saved it, so that it is only
-- ever sent under that user's session; the e-mail names the user to whoever
-- else signs in on this computer meanwhile. Records from before these columns
-- existed are taken over by the first user to sign in afterwards.
ALTER TABLE outbox ADD COLUMN user_id TEXT;
ALTER TABLE outbox ADD COLUMN user_email TEXT;
