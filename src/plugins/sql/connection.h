// One SQLite connection and the statements the page runs on it. A connection
// is used by one thread at a time (the pool gives each its own thread).
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "framework/plugin.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv::sql {

using framework::Response;

// "error returned from database: (code: <result code>) <message>" for the
// connection's last error.
std::string database_error(sqlite3* db);

// The answer to a statement on a connection that is being closed.
inline constexpr const char* kClosingText = "interrupted: the database is closing";

// How long one statement may run before it is interrupted.
inline constexpr std::chrono::milliseconds kDefaultStatementLimit{30'000};

class Connection {
 public:
  // Opens an existing database file: foreign keys on, a busy wait for the
  // write lock, synchronous=NORMAL in write-ahead-log mode. Fails when the
  // file cannot be opened or is not an SQLite database.
  static std::unique_ptr<Connection> open(const std::filesystem::path& file, std::string& error);

  // Makes a new, empty database file (or an empty file already there) a
  // database in write-ahead-log mode.
  static bool create(const std::filesystem::path& file, std::string& error);

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // One statement with its bound values: [rows changed, last inserted row id].
  Response execute(std::string_view query, const framework::Args& values);
  // One statement run once per row of values (each row a JSON array, bound as
  // execute binds), prepared once, all rows in one transaction: every row's
  // change is kept, or none. Answers [rows changed by all rows, last inserted
  // row id]. Rows whose value count does not fit the statement, and statements
  // that change nothing (a SELECT, or BEGIN or COMMIT, which would end the
  // batch's own transaction part way), are refused before anything runs.
  Response execute_batch(std::string_view query, const framework::Args& rows);
  // One statement with its bound values: an array of row objects, each with
  // its columns in the statement's order, answered as written JSON text.
  Response select(std::string_view query, const framework::Args& values);

  // Runs a script of any number of statements, without values. Empty on success,
  // else the database error text.
  std::string run_script(std::string_view script);

  sqlite3* handle() const { return db_; }

  // The longest a statement may run; beyond it the statement ends with an
  // "interrupted" error.
  void set_time_limit(std::chrono::milliseconds limit) { time_limit_ = limit; }

  // Ends the running statement and refuses every later one. Callable from any
  // thread while the connection is open.
  void stop();
  bool stopping() const { return stopping_.load(std::memory_order_relaxed); }
  // Whether the running statement must end (closing, or past its time limit).
  bool should_stop() const;

 private:
  explicit Connection(sqlite3* db) : db_(db) {}

  // Prepares (or takes from the cache) the one statement of `query` and binds `values`.
  Response prepare(std::string_view query, const framework::Args& values, sqlite3_stmt*& out);
  // Prepares (or takes from the cache) the one statement of `query`; `out` stays
  // null when the text holds only blanks or comments.
  Response statement(std::string_view query, sqlite3_stmt*& out);
  // Ends what a command may have left open: resets the statement and rolls
  // back a transaction that the command began, so nothing carries over.
  void finish(sqlite3_stmt* stmt);

  sqlite3* db_;
  std::atomic<bool> stopping_{false};
  std::chrono::milliseconds time_limit_ = kDefaultStatementLimit;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace qv::sql
