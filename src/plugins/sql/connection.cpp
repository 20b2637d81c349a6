#include "plugins/sql/connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "framework/command_marks.h"
#include "plugins/sql/text.h"
#include "plugins/sql/values.h"

namespace qv::sql {
namespace {

// Statements kept prepared per connection; the page repeats a handful of texts.
constexpr std::size_t kStatementCacheSize = 64;

// Waits for another connection's write lock: short sleeps first (a write takes
// tens of microseconds), then up to 5 ms, giving up after about 10 seconds,
// or at once when the connection is being closed.
int wait_for_lock(void* data, int attempt) {
  const auto* connection = static_cast<const Connection*>(data);
  if (attempt > 2100 || (connection != nullptr && connection->stopping())) return 0;
  const int micros = std::min(50 * (attempt + 1), 5000);
  std::this_thread::sleep_for(std::chrono::microseconds(micros));
  return 1;
}

std::string first_text(sqlite3* db, const char* sql, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    error = database_error(db);
    return value;
  }
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    if (const auto* text = sqlite3_column_text(stmt, 0)) value = reinterpret_cast<const char*>(text);
  } else if (rc != SQLITE_DONE) {
    error = database_error(db);
  }
  sqlite3_finalize(stmt);
  return value;
}

// The page reaches the one database file it loaded and nothing else. ATTACH
// is refused unless its name is the literal '' (a private temporary database
// with no file: what VACUUM attaches for itself); a bound or computed name
// reaches the authorizer as no name at all and is refused with the rest.
// DETACH, the pragmas that point SQLite at other folders or let the schema
// be written, and the functions that load code or hand out pointers are
// refused too.
int keep_to_own_file(void*, int action, const char* arg1, const char* arg2, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:
      return arg1 != nullptr && arg1[0] == '\0' ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_DETACH:
      return SQLITE_DENY;
    case SQLITE_PRAGMA:
      if (arg1 == nullptr) return SQLITE_OK;
      for (const char* name : {"writable_schema", "temp_store_directory", "data_store_directory"}) {
        if (sqlite3_stricmp(arg1, name) == 0) return SQLITE_DENY;
      }
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      if (arg2 == nullptr) return SQLITE_OK;
      for (const char* name : {"load_extension", "fts3_tokenizer"}) {
        if (sqlite3_stricmp(arg2, name) == 0) return SQLITE_DENY;
      }
      return SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

// Called every few thousand virtual-machine steps: a non-zero answer ends the
// statement with SQLITE_INTERRUPT.
int stop_running(void* data) { return static_cast<Connection*>(data)->should_stop() ? 1 : 0; }

constexpr int kProgressSteps = 10000;

bool run(sqlite3* db, const char* sql, std::string& error) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  error = database_error(db);
  return false;
}

// What SQLite answers for a statement that the progress handler ended.
constexpr const char* kInterruptedText = "error returned from database: (code: 9) interrupted";

// [rows changed, last inserted row id]
Response changes_answer(sqlite3_int64 changed, sqlite3_int64 last_id) {
  return Response::ok_text("[" + std::to_string(changed) + "," + std::to_string(last_id) + "]");
}

}  // namespace

std::string database_error(sqlite3* db) {
  if (db == nullptr) return "error returned from database: (code: 7) out of memory";
  return "error returned from database: (code: " + std::to_string(sqlite3_extended_errcode(db)) + ") " +
         valid_utf8(sqlite3_errmsg(db));
}

std::unique_ptr<Connection> Connection::open(const std::filesystem::path& file, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    error = database_error(db);
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<Connection> connection(new Connection(db));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_handler(db, wait_for_lock, connection.get());
  sqlite3_set_authorizer(db, keep_to_own_file, nullptr);
  // No statement may write the schema's own text or corrupt the file on purpose.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_progress_handler(db, kProgressSteps, stop_running, connection.get());
  if (!run(db, "PRAGMA foreign_keys = ON", error)) return nullptr;
  // Reads the file's header: a file that is not a database fails here, at load.
  if (!run(db, "SELECT count(*) FROM sqlite_schema", error)) return nullptr;
  const std::string mode = first_text(db, "PRAGMA journal_mode", error);
  if (!error.empty()) return nullptr;
  // In write-ahead-log mode a commit that has reached the log survives a killed
  // process; only a power cut can lose the last commits, and never the file.
  if (mode == "wal" && !run(db, "PRAGMA synchronous = NORMAL", error)) return nullptr;
  return connection;
}

bool Connection::create(const std::filesystem::path& file, std::string& error) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = database_error(db);
    sqlite3_close(db);
    return false;
  }
  sqlite3_extended_result_codes(db, 1);
  // Another instance starting at the same moment may be setting the file up.
  sqlite3_busy_handler(db, wait_for_lock, nullptr);
  const std::string mode = first_text(db, "PRAGMA journal_mode = WAL", error);
  if (error.empty() && mode != "wal") {
    error = "error returned from database: the new database file could not be put into write-ahead-log mode";
  }
  sqlite3_close(db);
  return error.empty();
}

Connection::~Connection() {
  for (auto& [query, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

Response Connection::prepare(std::string_view query, const framework::Args& values, sqlite3_stmt*& out) {
  if (Response prepared = statement(query, out); !prepared.is_ok() || out == nullptr) return prepared;
  framework::marks::mark(framework::marks::kPrepared);
  if (std::string error = bind_values(out, values); !error.empty()) {
    finish(out);
    out = nullptr;
    return Response::error(std::move(error));
  }
  framework::marks::mark(framework::marks::kBound);
  return Response::ok();
}

Response Connection::statement(std::string_view query, sqlite3_stmt*& out) {
  out = nullptr;
  if (query.find('\0') != std::string_view::npos) return Response::error("the query contains a NUL character");

  sqlite3_stmt* stmt = nullptr;
  const std::string key(query);
  if (auto found = cache_.find(key); found != cache_.end()) {
    stmt = found->second;
  } else {
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, query.data(), static_cast<int>(query.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           &tail) != SQLITE_OK) {
      return Response::error(database_error(db_));
    }
    if (stmt == nullptr) return Response::ok();  // only blanks or comments: nothing to run

    // Running only the first of several statements would report success for
    // work that was never done.
    const std::string_view rest = query.substr(static_cast<std::size_t>(tail - query.data()));
    sqlite3_stmt* extra = nullptr;
    if (sqlite3_prepare_v2(db_, rest.data(), static_cast<int>(rest.size()), &extra, nullptr) != SQLITE_OK) {
      const std::string error = database_error(db_);
      sqlite3_finalize(stmt);
      return Response::error(error);
    }
    if (extra != nullptr) {
      sqlite3_finalize(extra);
      sqlite3_finalize(stmt);
      return Response::error("only one SQL statement may be run per command");
    }
    if (cache_.size() >= kStatementCacheSize) {
      for (auto& [text, cached] : cache_) sqlite3_finalize(cached);
      cache_.clear();
    }
    cache_.emplace(key, stmt);
  }
  out = stmt;
  return Response::ok();
}

void Connection::finish(sqlite3_stmt* stmt) {
  if (stmt != nullptr) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  // Commands share the pool's connections: a transaction left open by one
  // would hold the write lock and swallow the next commands on this one.
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Connection::should_stop() const {
  if (stopping_.load(std::memory_order_relaxed)) return true;
  return std::chrono::steady_clock::now() > deadline_;
}

// Not sqlite3_interrupt: called while no statement runs, its flag would stay
// set and cut short the checkpoint that closing the connection makes. The
// progress handler sees the flag within a few thousand steps.
void Connection::stop() { stopping_.store(true); }

Response Connection::execute(std::string_view query, const framework::Args& values) {
  if (stopping()) return Response::error(kClosingText);
  deadline_ = std::chrono::steady_clock::now() + time_limit_;
  sqlite3_stmt* stmt = nullptr;
  if (Response prepared = prepare(query, values, stmt); !prepared.is_ok()) return prepared;
  if (stmt == nullptr) return changes_answer(0, sqlite3_last_insert_rowid(db_));

  const sqlite3_int64 before = sqlite3_total_changes64(db_);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  framework::marks::mark(framework::marks::kStepped);
  if (rc != SQLITE_DONE) {
    std::string error = database_error(db_);
    finish(stmt);
    return Response::error(std::move(error));
  }
  // sqlite3_changes() still holds the count of an earlier statement when this
  // one changed nothing (a CREATE, a SELECT).
  const sqlite3_int64 changed = sqlite3_total_changes64(db_) == before ? 0 : sqlite3_changes64(db_);
  const sqlite3_int64 last_id = sqlite3_last_insert_rowid(db_);
  finish(stmt);
  framework::marks::mark(framework::marks::kFinished);
  return changes_answer(changed, last_id);
}

Response Connection::execute_batch(std::string_view query, const framework::Args& rows) {
  if (stopping()) return Response::error(kClosingText);
  deadline_ = std::chrono::steady_clock::now() + time_limit_;
  sqlite3_stmt* stmt = nullptr;
  if (Response prepared = statement(query, stmt); !prepared.is_ok()) return prepared;
  if (stmt == nullptr) return changes_answer(0, sqlite3_last_insert_rowid(db_));
  if (sqlite3_stmt_readonly(stmt) != 0) {
    finish(stmt);
    return Response::error("only a statement that changes data may be run as a batch");
  }
  // Every row is checked before the first runs, so a bad row refuses the batch
  // rather than ending it part way.
  const auto parameters = static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt));
  if (!rows.is_array()) return Response::error("invalid argument rows: expected an array of arrays");
  for (std::size_t n = 0; n < rows.size(); ++n) {
    if (!rows[n].is_array()) {
      return Response::error("invalid argument rows: row " + std::to_string(n + 1) + " is not an array");
    }
    if (rows[n].size() != parameters) {
      const std::size_t given = rows[n].size();
      return Response::error("the statement takes " + std::to_string(parameters) +
                             (parameters == 1 ? " value" : " values") + " but " + std::to_string(given) +
                             (given == 1 ? " was" : " were") + " given (row " + std::to_string(n + 1) + ")");
    }
  }
  if (rows.empty()) return changes_answer(0, sqlite3_last_insert_rowid(db_));

  // IMMEDIATE takes the write lock at once, waiting for it through the busy
  // handler; a deferred transaction would fail, not wait, if another
  // connection wrote between its first read and its first write.
  std::string error;
  if (!run(db_, "BEGIN IMMEDIATE", error)) return Response::error(std::move(error));
  sqlite3_int64 changed = 0;
  for (const framework::Args& values : rows) {
    // A row of a few steps never reaches the progress handler: look between rows.
    if (should_stop()) {
      error = stopping() ? kClosingText : kInterruptedText;
      break;
    }
    error = bind_values(stmt, values);
    if (!error.empty()) break;
    const sqlite3_int64 before = sqlite3_total_changes64(db_);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      error = database_error(db_);
      break;
    }
    if (sqlite3_total_changes64(db_) != before) changed += sqlite3_changes64(db_);
    sqlite3_reset(stmt);
  }
  const sqlite3_int64 last_id = sqlite3_last_insert_rowid(db_);
  if (error.empty()) run(db_, "COMMIT", error);
  finish(stmt);  // rolls back whatever is left open after a failure
  if (!error.empty()) return Response::error(std::move(error));
  return changes_answer(changed, last_id);
}

Response Connection::select(std::string_view query, const framework::Args& values) {
  if (stopping()) return Response::error(kClosingText);
  deadline_ = std::chrono::steady_clock::now() + time_limit_;
  sqlite3_stmt* stmt = nullptr;
  if (Response prepared = prepare(query, values, stmt); !prepared.is_ok()) return prepared;
  if (stmt == nullptr) return Response::ok_text("[]");

  // The rows are written straight into the answer's JSON text: each object
  // keeps the statement's column order, and no document is built on the way.
  const int columns = sqlite3_column_count(stmt);
  std::vector<std::string> keys;  // `"name":` per column, written once
  keys.reserve(static_cast<std::size_t>(columns));
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    std::string key(i == 0 ? "{" : ",");
    append_json_string(key, name ? name : "");
    key.push_back(':');
    keys.push_back(std::move(key));
  }

  std::string rows = "[";
  int rc;
  std::string error;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows.size() > 1) rows.push_back(',');
    if (columns == 0) rows.push_back('{');
    for (int i = 0; i < columns; ++i) {
      rows.append(keys[static_cast<std::size_t>(i)]);
      append_column_json(rows, stmt, i, error);
      if (!error.empty()) {
        finish(stmt);
        return Response::error(std::move(error));
      }
    }
    rows.push_back('}');
  }
  if (rc != SQLITE_DONE) {
    error = database_error(db_);
    finish(stmt);
    return Response::error(std::move(error));
  }
  finish(stmt);
  rows.push_back(']');
  return Response::ok_text(std::move(rows));
}

std::string Connection::run_script(std::string_view script) {
  if (stopping()) return kClosingText;
  // Migrations run as long as they need; only a close stops them.
  deadline_ = std::chrono::steady_clock::time_point::max();
  const std::string text(script);
  std::string error;
  run(db_, text.c_str(), error);
  return error;
}

}  // namespace qv::sql
