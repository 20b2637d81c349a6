// The SQL plugin against the SQLite C API on the same statements, side by side.
//
// Floor: one connection, statements prepared once, in-process. Plugin: the
// same statements as commands through the Plugin interface, each answer
// awaited before the next command (request -> worker thread -> responder); a
// search is timed up to the answer text the page would receive.
//
//   upsert  10,000 single-row upserts into cache_ledgers, one after another
//   store upsert  the same rows as the page's store sends a lone record: the
//           company id and the record's JSON text, into an emptied table
//   search  a LIKE name search over those 10,000 ledgers, repeated
//   pull    the floor of a pull: the same 10,000 rows upserted in one
//           transaction into an empty table, repeated (the page's pull is
//           compared with it by page_bench.ts); beside it the same rows sent
//           to the plugin in batches, as the store sends them
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <numeric>
#include <string>
#include <vector>

#include "framework/bridge.h"
#include "plugins/sql/sql_plugin.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int kLedgers = 10000;
constexpr int kSearches = 300;
constexpr int kPulls = 5;
// Rows per batch, as the store sends them (UPSERT_CHUNK_ROWS in web/offline/sqliteStore.ts).
constexpr std::size_t kBatchRows = 1000;
constexpr const char* kCompany = "company-1";
constexpr const char* kSearch = "%traders 12%";

constexpr const char* kUpsert =
    "INSERT INTO cache_ledgers (id, company_id, name, group_id, opening_balance, opening_dr_cr, json, updated_at)"
    " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"
    " ON CONFLICT(id) DO UPDATE SET company_id = excluded.company_id, name = excluded.name,"
    " group_id = excluded.group_id, opening_balance = excluded.opening_balance,"
    " opening_dr_cr = excluded.opening_dr_cr, json = excluded.json, updated_at = excluded.updated_at";
// The store's upsert (web/offline/sqliteStore.ts): the record's JSON text read into the columns.
constexpr const char* kStoreUpsert =
    "INSERT INTO cache_ledgers(company_id,id,name,group_id,opening_balance,opening_dr_cr,updated_at,json)"
    "VALUES($1,$2->>'id',$2->>'name',$2->>'groupId',$2->>'openingBalance',$2->>'openingDrCr',$2->>'createdAt',$2)"
    "ON CONFLICT(id)DO UPDATE SET company_id=excluded.company_id,name=excluded.name,group_id=excluded.group_id,"
    "opening_balance=excluded.opening_balance,opening_dr_cr=excluded.opening_dr_cr,updated_at=excluded.updated_at,"
    "json=excluded.json";
constexpr const char* kSelect = "SELECT json FROM cache_ledgers WHERE company_id = $1 AND name LIKE $2 ORDER BY name";

const char* kWords[] = {"Sharma", "Gupta", "Iyer", "Reddy", "Patel", "Nair", "Khan", "Das"};

struct Ledger {
  std::vector<std::string> values;  // the eight bound values, all text
};

std::vector<Ledger> make_ledgers() {
  std::vector<Ledger> ledgers;
  for (int i = 0; i < kLedgers; ++i) {
    const std::string id = "ledger-" + std::to_string(i);
    const std::string name = std::string(kWords[i % 8]) + " Traders " + std::to_string(i);
    const std::string balance = std::to_string(i * 37 % 100000) + ".50";
    json record = {{"id", id}, {"name", name}, {"groupId", "group-sundry-debtors"}, {"openingBalance", balance},
                   {"openingDrCr", i % 2 ? "cr" : "dr"}, {"gstin", "27AAPFU0939F1ZV"}, {"stateCode", "27"},
                   {"createdAt", "2026-04-01T10:00:00Z"}};
    ledgers.push_back({{id, kCompany, name, "group-sundry-debtors", balance, i % 2 ? "cr" : "dr", record.dump(),
                        "2026-04-01T10:00:00Z"}});
  }
  return ledgers;
}

struct Figures {
  std::vector<double> upsert_us;
  std::vector<double> store_upsert_us;
  std::vector<double> search_us;
  std::size_t matches = 0;
};

double elapsed_us(Clock::time_point since) {
  return std::chrono::duration<double, std::micro>(Clock::now() - since).count();
}

double mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); }
double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// The floor: the C API with the settings the plugin uses, statements prepared once;
// checkpoints are SQLite's own, in the commit that fills the log (the plugin makes
// them on a thread of its own).
class Floor {
 public:
  explicit Floor(const fs::path& folder) {
    check(sqlite3_open((folder / "floor.db").c_str(), &db_), db_, "open");
    check(sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;",
                       nullptr, nullptr, nullptr),
          db_, "pragmas");
    const std::string migration(qv::sql::cache_migration_1_sql());
    check(sqlite3_exec(db_, migration.c_str(), nullptr, nullptr, nullptr), db_, "migration");
    check(sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr), db_, "prepare upsert");
    check(sqlite3_prepare_v2(db_, kSelect, -1, &search_, nullptr), db_, "prepare search");
    check(sqlite3_prepare_v2(db_, kStoreUpsert, -1, &store_upsert_, nullptr), db_, "prepare store upsert");
  }
  ~Floor() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(search_);
    sqlite3_finalize(store_upsert_);
    sqlite3_close(db_);
  }

  void upsert(const Ledger& ledger) {
    for (int k = 0; k < 8; ++k) {
      sqlite3_bind_text(upsert_, k + 1, ledger.values[k].c_str(), static_cast<int>(ledger.values[k].size()),
                        SQLITE_TRANSIENT);
    }
    check(sqlite3_step(upsert_), db_, "upsert");
    sqlite3_reset(upsert_);
  }

  void store_upsert(const Ledger& ledger) {
    for (int k : {1, 6}) {
      sqlite3_bind_text(store_upsert_, k == 1 ? 1 : 2, ledger.values[k].c_str(),
                        static_cast<int>(ledger.values[k].size()), SQLITE_TRANSIENT);
    }
    check(sqlite3_step(store_upsert_), db_, "store upsert");
    sqlite3_reset(store_upsert_);
  }

  void clear() { check(sqlite3_exec(db_, "DELETE FROM cache_ledgers", nullptr, nullptr, nullptr), db_, "delete"); }

  // Every ledger in one transaction into an empty table, as a pull would be
  // written in process: milliseconds per pull.
  std::vector<double> pull_in_one_transaction(const std::vector<Ledger>& ledgers, int pulls) {
    std::vector<double> ms;
    for (int p = 0; p < pulls; ++p) ms.push_back(pull_in_transactions(ledgers, ledgers.size()));
    return ms;
  }

  // The same with a transaction per `rows` ledgers: each commit writes again
  // the index pages that the one before wrote. Milliseconds.
  double pull_in_transactions(const std::vector<Ledger>& ledgers, std::size_t rows) {
    check(sqlite3_exec(db_, "DELETE FROM cache_ledgers", nullptr, nullptr, nullptr), db_, "delete");
    const auto started = Clock::now();
    for (std::size_t from = 0; from < ledgers.size(); from += rows) {
      check(sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr), db_, "begin");
      for (std::size_t i = from; i < std::min(ledgers.size(), from + rows); ++i) upsert(ledgers[i]);
      check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), db_, "commit");
    }
    return elapsed_us(started) / 1000.0;
  }

  std::size_t search() {
    sqlite3_bind_text(search_, 1, kCompany, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(search_, 2, kSearch, -1, SQLITE_TRANSIENT);
    std::vector<std::string> rows;
    int rc;
    while ((rc = sqlite3_step(search_)) == SQLITE_ROW) {
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(search_, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(search_, 0)));
    }
    check(rc, db_, "search");
    sqlite3_reset(search_);
    return rows.size();
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* search_ = nullptr;
  sqlite3_stmt* store_upsert_ = nullptr;
};

// The same statements as commands through the Plugin interface, each answer
// awaited before the next command.
class ThroughPlugin {
 public:
  explicit ThroughPlugin(const fs::path& folder) {
    const fs::path config = folder / "com.quorvantix.desktop";
    plugin_ = qv::sql::SqlPluginBuilder()
                  .add_migrations(url_, qv::sql::cache_migrations())
                  .build([config]() -> std::optional<fs::path> { return config; });
    call("load", {{"db", url_}});
  }
  ~ThroughPlugin() { plugin_->shutdown(); }

  void upsert(const Ledger& ledger) { call("execute", {{"db", url_}, {"query", kUpsert}, {"values", ledger.values}}); }
  void store_upsert(const Ledger& ledger) {
    call("execute", {{"db", url_}, {"query", kStoreUpsert}, {"values", {ledger.values[1], ledger.values[6]}}});
  }
  void clear() { call("execute", {{"db", url_}, {"query", "DELETE FROM cache_ledgers"}, {"values", json::array()}}); }

  // A pull as the store sends it, in process: the same rows in batches of
  // `chunk` (execute_batch), each row the company id and the record's JSON
  // text, into an empty table. Milliseconds per pull; the commands' arguments
  // are built before the clock starts (in the host the bridge decodes them,
  // which the page-side run measures with the transport).
  std::vector<double> pull_in_batches(const std::vector<Ledger>& ledgers, std::size_t chunk, int pulls) {
    std::vector<json> batches;
    for (std::size_t from = 0; from < ledgers.size(); from += chunk) {
      json rows = json::array();
      for (std::size_t i = from; i < std::min(ledgers.size(), from + chunk); ++i) {
        rows.push_back(json::array({ledgers[i].values[1], ledgers[i].values[6]}));
      }
      batches.push_back({{"db", url_}, {"query", kStoreUpsert}, {"rows", std::move(rows)}});
    }
    std::vector<double> ms;
    for (int p = 0; p < pulls; ++p) {
      call("execute", {{"db", url_}, {"query", "DELETE FROM cache_ledgers"}, {"values", json::array()}});
      std::vector<json> sent = batches;  // each command takes its arguments
      const auto started = Clock::now();
      for (json& args : sent) call("execute_batch", std::move(args));
      ms.push_back(elapsed_us(started) / 1000.0);
    }
    return ms;
  }

  // Timed up to the answer text the page would receive.
  std::size_t search() {
    const std::string answer =
        qv::framework::encode_reply(call("select", {{"db", url_}, {"query", kSelect}, {"values", {kCompany, kSearch}}}));
    // Every row opens with its one key; inside a text value the quotes are escaped.
    constexpr std::string_view row = R"({"json":)";
    std::size_t rows = 0;
    for (auto at = answer.find(row); at != std::string::npos; at = answer.find(row, at + row.size())) ++rows;
    return rows;
  }

 private:
  qv::framework::Response call(const char* command, json args) {
    std::promise<qv::framework::Response> promise;
    auto answer = promise.get_future();
    qv::framework::Request request;
    request.command = command;
    request.args = std::move(args);
    request.window_label = "main";
    plugin_->invoke(std::move(request), [&promise](qv::framework::Response r) { promise.set_value(std::move(r)); });
    qv::framework::Response response = answer.get();
    if (!response.is_ok()) {
      std::fprintf(stderr, "%s failed: %s\n", command, response.error_text().c_str());
      std::exit(1);
    }
    return response;
  }

  const std::string url_{qv::sql::kCacheDatabaseUrl};
  std::unique_ptr<qv::framework::Plugin> plugin_;
};

// Times `step_a` then `step_b` over the ledgers, alternating in small blocks
// so that a busy machine weighs on both alike.
template <typename StepA, typename StepB>
void alternate_blocks(const std::vector<Ledger>& ledgers, StepA step_a, std::vector<double>& a_us, StepB step_b,
                      std::vector<double>& b_us) {
  constexpr std::size_t kBlock = 250;
  for (std::size_t from = 0; from < ledgers.size(); from += kBlock) {
    const std::size_t to = std::min(ledgers.size(), from + kBlock);
    for (std::size_t i = from; i < to; ++i) {
      const auto started = Clock::now();
      step_a(ledgers[i]);
      a_us.push_back(elapsed_us(started));
    }
    for (std::size_t i = from; i < to; ++i) {
      const auto started = Clock::now();
      step_b(ledgers[i]);
      b_us.push_back(elapsed_us(started));
    }
  }
}

// Runs both side by side: the upserts, then the searches.
template <typename A, typename B>
void run_side_by_side(A& a, Figures& fa, B& b, Figures& fb, const std::vector<Ledger>& ledgers) {
  alternate_blocks(ledgers, [&a](const Ledger& l) { a.upsert(l); }, fa.upsert_us,
                   [&b](const Ledger& l) { b.upsert(l); }, fb.upsert_us);
  for (int s = 0; s < kSearches; ++s) {
    auto started = Clock::now();
    fa.matches = a.search();
    fa.search_us.push_back(elapsed_us(started));
    started = Clock::now();
    fb.matches = b.search();
    fb.search_us.push_back(elapsed_us(started));
  }
}

// The store's lone-record upsert into emptied tables, side by side.
template <typename A, typename B>
void run_store_upserts(A& a, Figures& fa, B& b, Figures& fb, const std::vector<Ledger>& ledgers) {
  a.clear();
  b.clear();
  alternate_blocks(ledgers, [&a](const Ledger& l) { a.store_upsert(l); }, fa.store_upsert_us,
                   [&b](const Ledger& l) { b.store_upsert(l); }, fb.store_upsert_us);
}

void print_row(const char* what, const std::vector<double>& floor, const std::vector<double>& plugin) {
  std::printf("%-22s %10.1f %10.1f %10.1f   %10.1f %10.1f %10.1f   %6.2fx %6.2fx\n", what, mean(floor),
              percentile(floor, 0.5), percentile(floor, 0.95), mean(plugin), percentile(plugin, 0.5),
              percentile(plugin, 0.95), mean(plugin) / mean(floor), percentile(plugin, 0.95) / percentile(floor, 0.95));
}

}  // namespace

int main(int argc, char** argv) {
  // --json <file>: also write the figures there, for the page-side run to compare against.
  const char* json_file = argc == 3 && std::string(argv[1]) == "--json" ? argv[2] : nullptr;
  std::string pattern = (fs::temp_directory_path() / "qv-sql-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;
  const std::vector<Ledger> ledgers = make_ledgers();

  Figures floor, plugin;
  std::vector<double> pulls_ms;
  std::vector<double> chunked_ms;
  std::vector<double> batch_pulls_ms;
  {
    Floor direct(folder);
    ThroughPlugin bridged(folder);
    run_side_by_side(direct, floor, bridged, plugin, ledgers);
    // Alternating, so that a busy machine weighs on both alike.
    for (int p = 0; p < kPulls; ++p) {
      pulls_ms.push_back(direct.pull_in_one_transaction(ledgers, 1)[0]);
      chunked_ms.push_back(direct.pull_in_transactions(ledgers, kBatchRows));
      batch_pulls_ms.push_back(bridged.pull_in_batches(ledgers, kBatchRows, 1)[0]);
    }
    run_store_upserts(direct, floor, bridged, plugin, ledgers);
  }
  fs::remove_all(folder);

  if (floor.matches != plugin.matches) {
    std::fprintf(stderr, "the two runs found different rows: %zu and %zu\n", floor.matches, plugin.matches);
    return 1;
  }
  std::printf("SQL bridge, in process: %d upserts into cache_ledgers, %d LIKE searches over %d ledgers (%zu matches)\n",
              kLedgers, kSearches, kLedgers, plugin.matches);
  std::printf("times in microseconds per statement\n");
  std::printf("%-22s %10s %10s %10s   %10s %10s %10s   %7s %7s\n", "", "floor avg", "p50", "p95", "plugin avg", "p50",
              "p95", "avg", "p95");
  print_row("upsert (awaited each)", floor.upsert_us, plugin.upsert_us);
  print_row("name search", floor.search_us, plugin.search_us);
  print_row("store upsert, one row", floor.store_upsert_us, plugin.store_upsert_us);
  std::printf("plugin overhead per upsert: %.1f us over the floor\n", mean(plugin.upsert_us) - mean(floor.upsert_us));
  std::printf("pull floor: %d upserts in one transaction, median of %d: %.1f ms (%.2f us a row)\n", kLedgers, kPulls,
              percentile(pulls_ms, 0.5), percentile(pulls_ms, 0.5) * 1000.0 / kLedgers);
  std::printf("the same in transactions of %zu rows, median of %d: %.1f ms (%.2fx the floor)\n", kBatchRows, kPulls,
              percentile(chunked_ms, 0.5), percentile(chunked_ms, 0.5) / percentile(pulls_ms, 0.5));
  std::printf("pull through the plugin in batches of %zu (execute_batch), median of %d: %.1f ms (%.2fx the floor)\n",
              kBatchRows, kPulls, percentile(batch_pulls_ms, 0.5),
              percentile(batch_pulls_ms, 0.5) / percentile(pulls_ms, 0.5));
  if (json_file != nullptr) {
    const auto stats = [](const std::vector<double>& v) {
      return json{{"mean", mean(v)}, {"p50", percentile(v, 0.5)}, {"p95", percentile(v, 0.95)}};
    };
    const json figures = {
        {"ledgers", kLedgers},
        {"searches", kSearches},
        {"matches", plugin.matches},
        {"floor", {{"upsert", stats(floor.upsert_us)}, {"search", stats(floor.search_us)}}},
        {"plugin", {{"upsert", stats(plugin.upsert_us)}, {"search", stats(plugin.search_us)}}},
        {"pull_ms", pulls_ms},
        {"chunked_pull_ms", chunked_ms},
        {"batch_pull_ms", batch_pulls_ms},
    };
    std::FILE* out = std::fopen(json_file, "w");
    if (out == nullptr) return 1;
    std::fputs(figures.dump(2).c_str(), out);
    std::fclose(out);
  }
  return 0;
}
