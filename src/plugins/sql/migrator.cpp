/*
 * Runs the scripts a database has not had yet, in version order, and remembers each by the
 * checksum of its text. migrate() first compares the recorded rows with the list and stops before
 * any script runs if a row is marked unsuccessful or its version is unknown. It then hands each
 * unrecorded Up migration to apply(), which looks again under the write lock, because the first
 * reading was made without it. Errors travel back as text, and an empty string means success.
 */
#include "plugins/sql/migrator.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace qv::sql {
namespace {

constexpr const char* kCreateBookkeeping =
    "CREATE TABLE IF NOT EXISTS _schema_migrations (\n"
    "    version BIGINT PRIMARY KEY,\n"
    "    description TEXT NOT NULL,\n"
    "    installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,\n"
    "    success BOOLEAN NOT NULL,\n"
    "    checksum BLOB NOT NULL,\n"
    "    execution_time BIGINT NOT NULL\n"
    ");";

// A prepared statement that finalizes itself.
class Query {
 public:
  // If preparing fails, stmt_ stays null, which sqlite3_finalize accepts.
  Query(sqlite3* db, const char* sql) : db_(db) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  bool ok() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return stmt_; }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return rc_ = sqlite3_step(stmt_); }
  // A loop that steps until there is no further row needs this afterwards to tell the normal end
  // from an error.
  bool failed() const { return rc_ != SQLITE_OK && rc_ != SQLITE_ROW && rc_ != SQLITE_DONE; }
  std::string error() const { return database_error(db_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

std::string modified(std::int64_t version) {
  return "migration " + std::to_string(version) + " was previously applied but has been modified";
}

std::string apply(Connection& connection, const Migration& migration, const std::vector<std::uint8_t>& checksum) {
  sqlite3* db = connection.handle();
  const auto started = std::chrono::steady_clock::now();
  // The error text is already a string of its own here, so the ROLLBACK cannot replace it. The
  // result of the ROLLBACK is ignored: after a failed BEGIN there is no transaction to undo.
  const auto failed = [&](const std::string& error) {
    connection.run_script("ROLLBACK");
    return "while executing migration " + std::to_string(migration.version) + ": " + error;
  };

  // IMMEDIATE: take the write lock first, so a second process starting at the
  // same moment waits instead of failing half-way.
  if (std::string error = connection.run_script("BEGIN IMMEDIATE"); !error.empty()) return failed(error);
  {
    // Another instance may have applied it while this one waited for the lock.
    Query applied(db, "SELECT checksum FROM _schema_migrations WHERE version = ?1");
    if (!applied.ok()) return failed(applied.error());
    sqlite3_bind_int64(applied.get(), 1, migration.version);
    if (applied.step() == SQLITE_ROW) {
      // The blob belongs to the statement, so its bytes are copied before anything else happens on
      // the connection.
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(applied.get(), 0));
      const std::vector<std::uint8_t> stored(bytes, bytes + sqlite3_column_bytes(applied.get(), 0));
      connection.run_script("ROLLBACK");
      if (stored != checksum) return modified(migration.version);
      return {};
    }
    if (applied.failed()) return failed(applied.error());
  }
  if (std::string error = connection.run_script(migration.sql); !error.empty()) return failed(error);
  {
    // The time is known only after the COMMIT, so the row starts with -1; installed_on takes its
    // default.
    Query insert(db,
                 "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time)"
                 " VALUES (?1, ?2, TRUE, ?3, -1)");
    if (!insert.ok()) return failed(insert.error());
    sqlite3_bind_int64(insert.get(), 1, migration.version);
    sqlite3_bind_text64(insert.get(), 2, migration.description.data(), migration.description.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
    sqlite3_bind_blob64(insert.get(), 3, checksum.data(), checksum.size(), SQLITE_TRANSIENT);
    if (insert.step() != SQLITE_DONE) return failed(insert.error());
  }
  // A COMMIT that fails on a busy database leaves the transaction open, so this path needs the
  // ROLLBACK too.
  if (std::string error = connection.run_script("COMMIT"); !error.empty()) return failed(error);

  // Counted from before BEGIN, so a wait for the write lock is included.
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started);
  Query update(db, "UPDATE _schema_migrations SET execution_time = ?1 WHERE version = ?2");
  if (!update.ok()) return update.error();
  sqlite3_bind_int64(update.get(), 1, static_cast<sqlite3_int64>(elapsed.count()));
  sqlite3_bind_int64(update.get(), 2, migration.version);
  if (update.step() != SQLITE_DONE) return update.error();
  return {};
}

}  // namespace

std::string migrate(Connection& connection, const std::vector<Migration>& list) {
  sqlite3* db = connection.handle();
  if (std::string error = connection.run_script(kCreateBookkeeping); !error.empty()) return error;

  {
    // apply() inserts only TRUE, in the same transaction as the script, so it does not leave such
    // a row itself.
    Query dirty(db, "SELECT version FROM _schema_migrations WHERE success = FALSE ORDER BY version LIMIT 1");
    if (!dirty.ok()) return dirty.error();
    if (dirty.step() == SQLITE_ROW) {
      const std::string version = std::to_string(sqlite3_column_int64(dirty.get(), 0));
      return "migration " + version +
             " is partially applied; fix the database and remove its row from _schema_migrations";
    }
    if (dirty.failed()) return dirty.error();
  }

  std::map<std::int64_t, std::vector<std::uint8_t>> applied;
  {
    Query rows(db, "SELECT version, checksum FROM _schema_migrations ORDER BY version");
    if (!rows.ok()) return rows.error();
    while (rows.step() == SQLITE_ROW) {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(rows.get(), 1));
      const int size = sqlite3_column_bytes(rows.get(), 1);
      applied[sqlite3_column_int64(rows.get(), 0)] = std::vector<std::uint8_t>(bytes, bytes + size);
    }
    if (rows.failed()) return rows.error();
  }

  // An entry of either kind makes a version known. With rows 1, 2 and 3 but a list of 1 and 2,
  // version 3 stops the run here.
  for (const auto& [version, checksum] : applied) {
    const bool known =
        std::any_of(list.begin(), list.end(), [v = version](const Migration& m) { return m.version == v; });
    if (!known) {
      return "migration " + std::to_string(version) +
             " was previously applied but is missing in the resolved migrations";
    }
  }

  // Down entries are dropped here and do not run. The pointers refer into list, which stays
  // unchanged throughout.
  std::vector<const Migration*> ups;
  for (const Migration& migration : list) {
    if (migration.kind == MigrationKind::Up) ups.push_back(&migration);
  }
  std::stable_sort(ups.begin(), ups.end(),
                   [](const Migration* a, const Migration* b) { return a->version < b->version; });

  for (const Migration* migration : ups) {
    const std::vector<std::uint8_t> checksum = migration_checksum(migration->sql);
    // Each version is looked up by itself, not against the highest one recorded: with rows 1 and 3
    // and a list of 1, 2 and 3, version 2 still runs now.
    if (auto found = applied.find(migration->version); found != applied.end()) {
      if (found->second != checksum) {
        return modified(migration->version);
      }
      continue;
    }
    // The first error ends the run: if 2 fails, 1 stays committed and 3 is not tried.
    if (std::string error = apply(connection, *migration, checksum); !error.empty()) return error;
  }
  return {};
}

}  // namespace qv::sql
