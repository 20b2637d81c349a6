/*
 * Builds the plugin on a folder of the test's choosing, sends it commands and turns its callback
 * answers into futures that a test can wait on. A command goes from call through send to the
 * plugin's invoke, and the answer comes back through a promise to wait. RawDb opens a database
 * file on a connection of its own, so state can be arranged and checked without the plugin.
 * Timeouts and SQLite errors reported here become test failures, not exceptions.
 */
#include "plugins/sql/tests/sql_fixture.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace qv::sql::testing {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "qv-sql-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the real
  // folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Without the owner's rights a folder can be neither listed nor emptied. The top folder gets
  // them back first, and each subfolder gets them in the loop body, before the iterator steps down
  // into it.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  for (const auto& entry : fs::recursive_directory_iterator(path_, ec)) {
    if (entry.is_directory(ec)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

Driver::Driver(fs::path config_dir, std::vector<Migration> migrations, std::string url,
               std::chrono::milliseconds statement_limit)
    : folder_(std::move(config_dir)) {
  SqlPluginBuilder builder;
  builder.add_migrations(std::move(url), std::move(migrations)).statement_time_limit(statement_limit);
  // The lambda holds its own copy of the folder, so it does not depend on this Driver staying
  // alive.
  plugin_ = builder.build([folder = folder_]() -> std::optional<fs::path> { return folder; });
}

std::future<Response> Driver::send(const std::string& command, framework::Args args) {
  // Shared, so that the callback keeps the promise alive after send has returned and any copies of
  // the callback fulfil the same one. A second answer would make set_value throw.
  auto promise = std::make_shared<std::promise<Response>>();
  std::future<Response> answer = promise->get_future();
  framework::Request request;
  request.command = command;
  request.args = std::move(args);
  request.window_label = "main";
  plugin_->invoke(std::move(request), [promise](Response response) { promise->set_value(std::move(response)); });
  return answer;
}

Response wait(std::future<Response>& answer) {
  // A bare get() would hang the test run if no answer came. get() also uses up the future, so a
  // future that has given its answer cannot be waited on again.
  if (answer.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
    ADD_FAILURE() << "no answer within a minute";
    return Response::error("<no answer>");
  }
  return answer.get();
}

Response Driver::call(const std::string& command, framework::Args args) {
  std::future<Response> answer = send(command, std::move(args));
  return wait(answer);
}

Response Driver::load(const std::string& url) { return call("load", {{"db", url}}); }

Response Driver::execute(const std::string& query, json values) {
  // The query goes to the cache database even when the Driver was built with another url.
  return call("execute", {{"db", std::string(kCacheDatabaseUrl)}, {"query", query}, {"values", std::move(values)}});
}

Response Driver::select(const std::string& query, json values) {
  return call("select", {{"db", std::string(kCacheDatabaseUrl)}, {"query", query}, {"values", std::move(values)}});
}

RawDb::RawDb(const fs::path& file) {
  // Without SQLITE_OPEN_CREATE a missing file is an error, so a wrong path does not quietly become
  // a new empty database.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
  }
  // Waits up to ten seconds for a lock held by another connection, such as the plugin's, instead
  // of failing at once with SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 10000);
}

RawDb::~RawDb() { sqlite3_close(db_); }

void RawDb::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (message ? message : "?");
  }
  // SQLite allocated the message, so SQLite must free it; a null message is fine here.
  sqlite3_free(message);
}

std::vector<std::vector<std::string>> RawDb::rows(const std::string& sql) {
  std::vector<std::vector<std::string>> out;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    return out;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      // SQLite converts the value to text, so the integer 5 reads as "5". The pointer lasts only
      // until the next step, hence the copy into row. A real NULL and the text 'NULL' look the
      // same in the result.
      const auto* text = sqlite3_column_text(stmt, i);
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    out.push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return out;
}

std::string RawDb::scalar(const std::string& sql) {
  auto result = rows(sql);
  // "<no row>" also stands for a query that failed to prepare, since rows then returns an empty
  // list.
  return result.empty() || result[0].empty() ? "<no row>" : result[0][0];
}

::testing::AssertionResult Ok(const Response& response) {
  if (response.is_ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "failed with: " << response.error_text();
}

::testing::AssertionResult FailsWith(const Response& response, const std::string& text) {
  if (response.is_ok()) return ::testing::AssertionFailure() << "succeeded with " << response.value().dump();
  if (response.error_text() == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "failed with \"" << response.error_text() << "\"\n  instead of \"" << text
                                       << "\"";
}

// In the order of $1 to $5 in kInsertOutbox. $5 appears twice there but is one parameter, so
// created_at and updated_at share the last value and five values are enough.
json outbox_values(const std::string& client_id) {
  return json::array({client_id, "company-1", "Payment · ₹ 100.00", R"({"lines":[]})", "2026-04-01T10:00:00Z"});
}

}  // namespace qv::sql::testing
