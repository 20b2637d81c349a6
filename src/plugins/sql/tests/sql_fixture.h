// Drives the SQL plugin through its Plugin interface, as the bridge does, and
// looks at the database files directly with the SQLite C API.
#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "plugins/sql/sql_plugin.h"

struct sqlite3;

namespace qv::sql::testing {

namespace fs = std::filesystem;
using framework::Response;
using nlohmann::json;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A plugin built as the host builds it, with its configuration folder given.
class Driver {
 public:
  explicit Driver(fs::path config_dir, std::vector<Migration> migrations = cache_migrations(),
                  std::string url = std::string(kCacheDatabaseUrl),
                  std::chrono::milliseconds statement_limit = std::chrono::milliseconds(30'000));

  // Sends one command; the future holds its one answer.
  std::future<Response> send(const std::string& command, framework::Args args);
  // Sends and waits (failing the test after a minute without an answer).
  Response call(const std::string& command, framework::Args args);

  Response load(const std::string& url = std::string(kCacheDatabaseUrl));
  Response execute(const std::string& query, json values = json::array());
  Response select(const std::string& query, json values = json::array());

  framework::Plugin& plugin() { return *plugin_; }
  const fs::path& folder() const { return folder_; }
  fs::path database_file() const { return folder_ / "quorvantix-cache.db"; }

 private:
  fs::path folder_;
  std::unique_ptr<framework::Plugin> plugin_;
};

// An outbox insert taking five values, and those values for a record with the given client id.
inline constexpr const char* kInsertOutbox =
    "INSERT INTO outbox (client_id, company_id, op, label, payload, status, created_at, updated_at)"
    " VALUES ($1, $2, 'create_voucher', $3, $4, 'pending', $5, $5)";
json outbox_values(const std::string& client_id);

// Waits for an answer, failing the test after a minute.
Response wait(std::future<Response>& answer);

// A direct connection to a database file, for arranging and inspecting state.
class RawDb {
 public:
  explicit RawDb(const fs::path& file);
  ~RawDb();
  void exec(const std::string& sql);
  // All rows as arrays of column texts (NULL as "NULL").
  std::vector<std::vector<std::string>> rows(const std::string& sql);
  std::string scalar(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

// Matches an answer that succeeded, printing the error text otherwise.
::testing::AssertionResult Ok(const Response& response);
// Matches a failed answer with exactly this text.
::testing::AssertionResult FailsWith(const Response& response, const std::string& text);

}  // namespace qv::sql::testing
