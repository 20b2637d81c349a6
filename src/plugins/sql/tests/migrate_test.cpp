// Migrating at the first load: the refusals that protect a database the list
// no longer describes, and the one-transaction rule for a migration.
#include <sqlite3.h>

#include <thread>

#include "plugins/sql/tests/sql_fixture.h"

namespace qv::sql::testing {
namespace {

// One way of putting the bookkeeping table at odds with the list, and the exact error the next
// load must answer with.
struct RefusalCase {
  const char* name;
  const char* arrange;  // run on a database that version 1 was applied to
  const char* error;
};

TEST(Migrate, RefusesADatabaseTheListDoesNotDescribe) {
  // The updates have no WHERE and so touch versions 1, 2 and 3 alike; the error names the lowest.
  // In the last case 7 is inserted before 5, yet 5 is reported, so version order counts and not
  // insertion order. Both are also absent from the list, which shows that failed rows are looked
  // for before missing versions.
  const std::vector<RefusalCase> cases = {
      {"changed checksum", "UPDATE _schema_migrations SET checksum = zeroblob(48)",
       "migration 1 was previously applied but has been modified"},
      {"a version the list lacks",
       "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time)"
       " VALUES (9, 'from a newer build', TRUE, zeroblob(48), 5)",
       "migration 9 was previously applied but is missing in the resolved migrations"},
      {"a failed row", "UPDATE _schema_migrations SET success = FALSE",
       "migration 1 is partially applied; fix the database and remove its row from _schema_migrations"},
      {"a failed row reported before a missing version",
       "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time)"
       " VALUES (7, 'x', FALSE, zeroblob(48), -1), (5, 'y', FALSE, zeroblob(48), -1)",
       "migration 5 is partially applied; fix the database and remove its row from _schema_migrations"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    {
      // The first run ends with this scope, so the rows are altered between two runs and the
      // second driver starts with a fresh list.
      Driver first_run(tmp.path());
      ASSERT_TRUE(Ok(first_run.load()));
      ASSERT_TRUE(Ok(first_run.execute("INSERT INTO cache_meta VALUES ('c1', 'ledgers', 't', 'k')")));
    }
    RawDb(tmp.path() / "quorvantix-cache.db").exec(c.arrange);
    // Taken after the rows were altered: the refused load must leave even the faulty rows exactly
    // as it found them.
    const auto before =
        RawDb(tmp.path() / "quorvantix-cache.db").rows("SELECT *, hex(checksum) FROM _schema_migrations");

    Driver sql(tmp.path());
    EXPECT_TRUE(FailsWith(sql.load(), c.error));
    EXPECT_TRUE(FailsWith(sql.select("SELECT 1"), "database sqlite:quorvantix-cache.db not loaded"));
    RawDb raw(tmp.path() / "quorvantix-cache.db");
    EXPECT_EQ(raw.rows("SELECT *, hex(checksum) FROM _schema_migrations"), before);
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM cache_meta"), "1");
    // The list is spent: a second load in this run opens without migrating.
    EXPECT_TRUE(Ok(sql.load()));
  }
}

TEST(Migrate, ChangedMigrationTextIsRefused) {
  TempDir tmp;
  { ASSERT_TRUE(Ok(Driver(tmp.path()).load())); }
  std::vector<Migration> edited = cache_migrations();
  // A line break changes nothing for SQLite, but the checksum covers the text itself, so an
  // applied migration can't be edited even in its whitespace.
  edited[0].sql += "\n";
  Driver sql(tmp.path(), edited);
  EXPECT_TRUE(FailsWith(sql.load(), "migration 1 was previously applied but has been modified"));
}

TEST(Migrate, AFailingMigrationLeavesNothingBehind) {
  TempDir tmp;
  std::vector<Migration> list = cache_migrations();
  // The first two statements succeed and only the third fails, so there is work to undo: without a
  // transaction around the whole migration, the table "extra" and its row would remain.
  list.push_back({4, "half-way", "CREATE TABLE extra(a);\nINSERT INTO extra VALUES (1);\nINSERT INTO nope VALUES (1);",
                  MigrationKind::Up});
  Driver sql(tmp.path(), list);
  EXPECT_TRUE(FailsWith(sql.load(),
                        "while executing migration 4: error returned from database: (code: 1) no such table: nope"));
  RawDb raw(sql.database_file());
  EXPECT_EQ(raw.scalar("SELECT count(*) FROM sqlite_schema WHERE name = 'extra'"), "0");
  // Versions 1 to 3 stay applied, as each migration is committed by itself. Version 4 leaves no
  // row at all, not even one marked as failed, which would make the next run refuse the database
  // as partially applied.
  EXPECT_EQ(raw.rows("SELECT version, success FROM _schema_migrations"),
            (std::vector<std::vector<std::string>>{{"1", "1"}, {"2", "1"}, {"3", "1"}}));
  EXPECT_TRUE(Ok(sql.load())) << "a later load in the same run does not migrate";
  EXPECT_TRUE(Ok(sql.select("SELECT * FROM outbox")));
}

TEST(Migrate, AppliesUpMigrationsInVersionOrderAndSkipsDownOnes) {
  TempDir tmp;
  // The order is wrong on purpose: the index of version 3 needs the table of version 2, so running
  // the list as written would fail at once. The Down entry shares version 2 with the Up entry and
  // must be neither run nor recorded.
  std::vector<Migration> list = {
      {3, "index", "CREATE INDEX notes_body ON notes(body);", MigrationKind::Up},
      {2, "undo", "DROP TABLE notes;", MigrationKind::Down},
      {2, "notes", "CREATE TABLE notes(body TEXT);", MigrationKind::Up},
  };
  Driver sql(tmp.path(), list);
  ASSERT_TRUE(Ok(sql.load()));
  RawDb raw(sql.database_file());
  EXPECT_EQ(raw.rows("SELECT version, description FROM _schema_migrations ORDER BY version"),
            (std::vector<std::vector<std::string>>{{"2", "notes"}, {"3", "index"}}));
  // Both the table and its index are counted, so a DROP TABLE run at any point after them would
  // show.
  EXPECT_EQ(raw.scalar("SELECT count(*) FROM sqlite_schema WHERE name IN ('notes', 'notes_body')"), "2");
}

TEST(Migrate, AddsALaterVersionToAMigratedDatabase) {
  TempDir tmp;
  { ASSERT_TRUE(Ok(Driver(tmp.path()).load())); }
  std::vector<Migration> list = cache_migrations();
  // The first three entries are unchanged and match the stored checksums, so only version 4 is
  // left to apply.
  list.push_back({4, "ledger notes", "ALTER TABLE cache_ledgers ADD COLUMN notes TEXT;", MigrationKind::Up});
  Driver sql(tmp.path(), list);
  ASSERT_TRUE(Ok(sql.load()));
  EXPECT_TRUE(Ok(sql.select("SELECT notes FROM cache_ledgers")));
  EXPECT_EQ(RawDb(sql.database_file()).scalar("SELECT group_concat(version) FROM _schema_migrations"), "1,2,3,4");
}

TEST(Migrate, AnotherInstanceMigratingAtTheSameMomentIsNoError) {
  TempDir tmp;
  // The other instance: it has created the bookkeeping table and holds the write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((tmp.path() / "quorvantix-cache.db").c_str(), &other), SQLITE_OK);
  const auto run = [&](const std::string& sql) {
    // ASSERT returns from this lambda only; after a failure the test itself carries on.
    ASSERT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
  };
  // In WAL mode a writer does not block readers, so the load can read the bookkeeping table while
  // the other instance holds the write lock.
  run("PRAGMA journal_mode = WAL");
  run("CREATE TABLE _schema_migrations (version BIGINT PRIMARY KEY, description TEXT NOT NULL,"
      " installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL,"
      " checksum BLOB NOT NULL, execution_time BIGINT NOT NULL)");
  // IMMEDIATE takes the write lock now, not at the first write. The table above is already
  // committed and visible to the load, but still has no rows.
  run("BEGIN IMMEDIATE");

  Driver sql(tmp.path());
  std::future<Response> loaded = sql.send("load", {{"db", "sqlite:quorvantix-cache.db"}});
  // Time for the load to start and reach the lock while version 1 still looks unapplied. Once it
  // gets the lock it has to look again; acting on the earlier reading, it would try to create
  // tables that exist by then.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  run(std::string(cache_migration_1_sql()));
  // The checksum has to be the real one of migration 1, or the load would refuse the row as
  // modified. The round duration of 1000 serves as a mark for the check at the end.
  run("INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) VALUES"
      " (1, 'cache masters + outbox queue', TRUE, X'a2aafd33467879895e6cb2f8a771e056ef05fc7b0f5ef620f14871ab14c6db91"
      "2d23959ff31720344d89f7dd48e524af', 1000)");
  run("COMMIT");
  sqlite3_close(other);

  EXPECT_TRUE(Ok(wait(loaded)));
  // The duration is still 1000, so the load accepted the other instance's row and did not apply
  // version 1 itself.
  EXPECT_EQ(RawDb(sql.database_file()).rows("SELECT version, execution_time FROM _schema_migrations WHERE version = 1"),
            (std::vector<std::vector<std::string>>{{"1", "1000"}}));
}

}  // namespace
}  // namespace qv::sql::testing
