// The four commands as the bridge calls them: answers, error texts, closing,
// and many commands in flight at once.
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "plugins/sql/tests/sql_fixture.h"

namespace qv::sql::testing {
namespace {

// Calls the plugin's commands the way the page does and checks the answers, the exact error texts
// and the state left in the database file. Driver offers call, which gives the answer, and send,
// which gives a future, so tests can keep many commands in flight at once. Where threads or
// shutdown are the subject, the plugin is used directly. Most tests share the Commands fixture,
// which loads the cache database first; the others build their own Driver because they need no
// load or a different time limit.
constexpr const char* kUrl = "sqlite:quorvantix-cache.db";
class Commands : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Ok(sql.load())); }
  // Has to come before sql, which is built from its path and is destroyed before it.
  TempDir tmp;
  Driver sql{tmp.path()};
};

// Does without the fixture, which would load the database. The same arguments serve all three
// commands, since close ignores the ones it does not use.
TEST(CommandsBeforeLoad, AnswerThatTheDatabaseIsNotLoaded) {
  TempDir tmp;
  Driver sql(tmp.path());
  for (const char* command : {"execute", "select", "close"}) {
    SCOPED_TRACE(command);
    EXPECT_TRUE(FailsWith(sql.call(command, {{"db", kUrl}, {"query", "SELECT 1"}, {"values", json::array()}}),
                          "database sqlite:quorvantix-cache.db not loaded"));
  }
  EXPECT_FALSE(fs::exists(sql.database_file())) << "nothing is created before a load";
}

// One command call and the whole error text it must answer with.
struct ErrorCase {
  const char* command;
  json args;
  const char* error;
};

TEST_F(Commands, AnswerEveryFailureWithItsText) {
  // This row makes the later insert of dup fail, and it is also the row that the refused DELETE
  // statements must leave in place.
  ASSERT_TRUE(Ok(sql.execute(kInsertOutbox, outbox_values("dup"))));
  // The text after the first statement is compiled as well: a valid second statement is refused as
  // a second one, a broken one gives its own syntax error, and the DELETE before it does not run
  // in either case. The NUL query is built with its length, 8 + 1 + 19 = 28, because a C string
  // would end after SELECT 1. For close, false is an error, while null or no db at all means every
  // database.
  const std::vector<ErrorCase> cases = {
      {"select",
       {{"db", kUrl}, {"query", "SELEC 1"}, {"values", json::array()}},
       R"(error returned from database: (code: 1) near "SELEC": syntax error)"},
      {"select",
       {{"db", kUrl}, {"query", "SELECT * FROM nope"}, {"values", json::array()}},
       "error returned from database: (code: 1) no such table: nope"},
      {"execute",
       {{"db", kUrl}, {"query", kInsertOutbox}, {"values", outbox_values("dup")}},
       "error returned from database: (code: 1555) UNIQUE constraint failed: outbox.client_id"},
      {"execute",
       {{"db", kUrl},
        {"query",
         "INSERT INTO outbox (client_id, op, payload, status, created_at, updated_at) VALUES ('n', 'o', 'p', 's', 't', "
         "'t')"},
        {"values", json::array()}},
       "error returned from database: (code: 1299) NOT NULL constraint failed: outbox.company_id"},
      {"execute",
       {{"db", kUrl}, {"query", kInsertOutbox}, {"values", json::array({"only", "two"})}},
       "the statement takes 5 values but 2 were given"},
      {"select",
       {{"db", kUrl}, {"query", "SELECT $1"}, {"values", json::array({1, 2})}},
       "the statement takes 1 value but 2 were given"},
      {"select",
       {{"db", kUrl}, {"query", "SELECT 1"}, {"values", json::array({1})}},
       "the statement takes 0 values but 1 was given"},
      {"execute",
       {{"db", kUrl}, {"query", "DELETE FROM outbox; DROP TABLE outbox"}, {"values", json::array()}},
       "only one SQL statement may be run per command"},
      {"execute",
       {{"db", kUrl}, {"query", "DELETE FROM outbox; DROP TABL"}, {"values", json::array()}},
       R"(error returned from database: (code: 1) near "TABL": syntax error)"},
      {"select",
       {{"db", kUrl}, {"query", std::string("SELECT 1\0; DROP TABLE outbox", 28)}, {"values", json::array()}},
       "the query contains a NUL character"},
      {"select",
       {{"db", "sqlite:other.db"}, {"query", "SELECT 1"}, {"values", json::array()}},
       "database sqlite:other.db not loaded"},
      {"select", {{"db", 7}, {"query", "SELECT 1"}}, "invalid argument db: expected a string"},
      {"select", {{"db", kUrl}}, "invalid argument query: expected a string"},
      {"execute", {{"db", kUrl}, {"query", "SELECT 1"}, {"values", "1"}}, "invalid argument values: expected an array"},
      {"execute",
       {{"db", kUrl}, {"query", "SELECT 1"}, {"values", json::object()}},
       "invalid argument values: expected an array"},
      {"load", {{"db", nullptr}}, "invalid argument db: expected a string"},
      {"close", {{"db", false}}, "invalid argument db: expected a string"},
      {"select", json::array({kUrl, "SELECT 1"}), "invalid arguments: expected an object"},
      {"drop", {{"db", kUrl}}, "Command plugin:sql|drop not found"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    EXPECT_TRUE(FailsWith(sql.call(c.command, c.args), c.error));
  }
  // Nothing of the refused commands was done.
  EXPECT_EQ(sql.select("SELECT count(*) AS n FROM outbox").value(), json::parse(R"([{"n":1}])"));
}

TEST_F(Commands, ExecuteAnswersRowsChangedAndTheLastRowId) {
  // The table is empty before this, so the first insert changes one row and gets row id 1.
  EXPECT_EQ(sql.execute(kInsertOutbox, outbox_values("a")).value(), json::array({1, 1}));
  EXPECT_EQ(sql.execute(kInsertOutbox, outbox_values("b")).value()[0], 1);
  // Both rows inserted above match.
  EXPECT_EQ(sql.execute("UPDATE outbox SET status = 'syncing'").value()[0], 2);
  // Statements that change no rows say so, whatever ran before them.
  EXPECT_EQ(sql.execute("CREATE TABLE IF NOT EXISTS scratch(a)").value()[0], 0);
  EXPECT_EQ(sql.execute("UPDATE outbox SET status = 'x' WHERE client_id = 'none'").value()[0], 0);
  // SQLite's own change counter keeps the number from the last write on a connection, so it cannot
  // be passed on as it is after a SELECT or a CREATE TABLE.
  EXPECT_EQ(sql.execute("SELECT * FROM outbox").value()[0], 0);
  // A query of only comments or blanks compiles to no statement. It is answered like one that
  // changed nothing, not as an error.
  EXPECT_EQ(sql.execute("  -- nothing to run\n").value()[0], 0);
  EXPECT_EQ(sql.select("  ").value(), json::array());
  // Values are optional for commands that take none.
  EXPECT_TRUE(Ok(sql.call("select", {{"db", kUrl}, {"query", "SELECT 1"}})));
}

// BEGIN IMMEDIATE takes the write lock at once. The command succeeds, but its transaction has to
// be ended before the connection is used again.
TEST_F(Commands, ATransactionDoesNotOutliveItsCommand) {
  ASSERT_TRUE(Ok(sql.execute("BEGIN IMMEDIATE")));
  // Were the write lock kept by that connection, these would wait and fail.
  std::vector<std::future<Response>> answers;
  for (int i = 0; i < 20; ++i) {
    answers.push_back(sql.send(
        "execute", {{"db", kUrl}, {"query", kInsertOutbox}, {"values", outbox_values("t" + std::to_string(i))}}));
  }
  for (auto& answer : answers) EXPECT_TRUE(Ok(wait(answer)));
  // Read from the file through RawDb, so inserts caught in a transaction that was never committed
  // would be missing from the count.
  EXPECT_EQ(RawDb(sql.database_file()).scalar("SELECT count(*) FROM outbox"), "20");
}

TEST_F(Commands, StatementsReachNoOtherFile) {
  // Another SQLite file with a secret in it, and an empty file beside it.
  const fs::path other = tmp.path() / "other.db";
  // SQLite accepts a zero-length file as a new database, so attaching this one could otherwise
  // succeed and later fill it.
  const fs::path empty = tmp.path() / "empty.db";
  {
    // Uses SQLite directly, since the plugin itself is not meant to open this file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE secret(v TEXT); INSERT INTO secret VALUES ('hidden')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    // Closed before the snapshot is taken, so that the file is no longer in use when its bytes are
    // read.
    sqlite3_close(db);
  }
  std::ofstream(empty).close();
  auto bytes_of = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Content and times are recorded before any statement runs. The time also shows a rewrite that
  // leaves the same bytes.
  const std::string other_bytes = bytes_of(other);
  const auto other_mtime = fs::last_write_time(other);
  const auto empty_mtime = fs::last_write_time(empty);

  const std::string path = other.string();
  struct Case {
    std::string query;
    json values;
  };
  const std::vector<Case> refused{
      {"ATTACH '" + path + "' AS v", json::array()},
      {"ATTACH ? AS v", json::array({path})},
      {"ATTACH $1 AS v", json::array({path})},
      {"ATTACH '" + path.substr(0, 4) + "' || '" + path.substr(4) + "' AS v", json::array()},
      {"ATTACH (SELECT '" + path + "') AS v", json::array()},
      {"ATTACH '" + empty.string() + "' AS v", json::array()},
      {"ATTACH ':memory:' AS v", json::array()},
      {"ATTACH 'file:" + path + "?mode=ro' AS v", json::array()},
      {"ATTACH 'file::memory:' AS v", json::array()},
      {"DETACH temp", json::array()},
      {"VACUUM INTO '" + path + "'", json::array()},
      {"PRAGMA writable_schema = ON", json::array()},
      {"PRAGMA temp_store_directory = '" + tmp.path().string() + "'", json::array()},
      {"SELECT load_extension('libm.so.6')", json::array()},
      {"SELECT fts3_tokenizer('simple')", json::array()},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.query);
    const Response response = sql.execute(c.query, c.values);
    ASSERT_FALSE(response.is_ok());
    const std::string& text = response.error_text();
    // SQLite words the refusal in two ways, so either one is accepted.
    EXPECT_TRUE(text.find("not authorized") != std::string::npos ||
                text.find("authorization denied") != std::string::npos)
        << text;
  }
  // Defensive mode: the schema's own table cannot be written even by a
  // statement the authorizer lets through.
  EXPECT_FALSE(sql.execute("UPDATE sqlite_schema SET sql = 'x' WHERE name = 'outbox'").is_ok());

  // Neither file may have been touched by any of the statements above.
  EXPECT_EQ(bytes_of(other), other_bytes);
  EXPECT_EQ(fs::last_write_time(other), other_mtime);
  EXPECT_EQ(fs::file_size(empty), 0u);
  EXPECT_EQ(fs::last_write_time(empty), empty_mtime);
  // VACUUM attaches a private temporary database of its own: still allowed.
  EXPECT_TRUE(Ok(sql.execute("VACUUM")));
  EXPECT_TRUE(Ok(sql.select("SELECT count(*) FROM outbox")));
}

// The recursion has no end and count(*) must read all of it before giving a row, so only the 300
// ms limit can stop the statement.
TEST(StatementLimit, AStatementRunningPastTheLimitIsInterrupted) {
  TempDir tmp;
  Driver sql(tmp.path(), cache_migrations(), std::string(kCacheDatabaseUrl), std::chrono::milliseconds(300));
  ASSERT_TRUE(Ok(sql.load()));
  const auto start = std::chrono::steady_clock::now();
  const Response endless = sql.select(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
      "SELECT count(*) FROM n");
  // A wide margin over 300 ms for slow machines, yet well below the default limit of 30 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(FailsWith(endless, "error returned from database: (code: 9) interrupted"));
  // The connection goes on with the next statement.
  EXPECT_TRUE(Ok(sql.select("SELECT 1")));
}

// Closing one database leaves the other usable. Closing a named database twice is an error, but
// closing all of them succeeds even when none is open.
TEST_F(Commands, CloseClosesOneOrEveryDatabase) {
  ASSERT_TRUE(Ok(sql.load("sqlite:second.db")));
  EXPECT_EQ(sql.call("close", {{"db", kUrl}}).value(), true);
  EXPECT_TRUE(FailsWith(sql.select("SELECT 1"), "database sqlite:quorvantix-cache.db not loaded"));
  EXPECT_TRUE(FailsWith(sql.call("close", {{"db", kUrl}}), "database sqlite:quorvantix-cache.db not loaded"));
  EXPECT_TRUE(Ok(sql.call("select", {{"db", "sqlite:second.db"}, {"query", "SELECT 1"}, {"values", json::array()}})));

  EXPECT_EQ(sql.call("close", json::object()).value(), true);
  // A null db counts as no db. Everything is closed already by the line above, and the answer is
  // still true.
  EXPECT_EQ(sql.call("close", {{"db", nullptr}}).value(), true);
  EXPECT_TRUE(FailsWith(sql.call("select", {{"db", "sqlite:second.db"}, {"query", "SELECT 1"}}),
                        "database sqlite:second.db not loaded"));
  // Loading again opens it again; rows written before are there.
  ASSERT_TRUE(Ok(sql.load()));
  EXPECT_TRUE(Ok(sql.select("SELECT * FROM outbox")));
}

// The second load is sent after 51 inserts (0 to 50), with 49 more to follow. Commands already
// queued for the old pool must still finish, and later ones must find the new pool.
TEST_F(Commands, LoadingAgainReplacesThePoolWithoutLosingCommands) {
  std::vector<std::future<Response>> answers;
  for (int i = 0; i < 100; ++i) {
    answers.push_back(sql.send(
        "execute", {{"db", kUrl}, {"query", kInsertOutbox}, {"values", outbox_values("r" + std::to_string(i))}}));
    if (i == 50) answers.push_back(sql.send("load", {{"db", kUrl}}));
  }
  for (auto& answer : answers) EXPECT_TRUE(Ok(wait(answer)));
  // All 100 inserts count, whichever pool ran them.
  EXPECT_EQ(sql.select("SELECT count(*) AS n FROM outbox").value(), json::parse(R"([{"n":100}])"));
}

TEST_F(Commands, TwoHundredCommandsInFlightAllAnswer) {
  std::vector<std::future<Response>> inserts, reads;
  for (int i = 0; i < 200; ++i) {
    // Every fourth command is a read: 200 / 4 = 50 reads and 150 inserts.
    if (i % 4 == 3) {
      reads.push_back(
          sql.send("select", {{"db", kUrl}, {"query", "SELECT count(*) AS n FROM outbox"}, {"values", json::array()}}));
    } else {
      inserts.push_back(sql.send(
          "execute", {{"db", kUrl}, {"query", kInsertOutbox}, {"values", outbox_values("f" + std::to_string(i))}}));
    }
  }
  std::set<std::int64_t> row_ids;
  for (auto& answer : inserts) {
    const Response response = wait(answer);
    ASSERT_TRUE(Ok(response));
    EXPECT_EQ(response.value()[0], 1);
    // SQLite keeps the last row id per connection, so each answer has to take it before the same
    // connection runs another insert. A late reading would give a duplicate and shrink the set.
    row_ids.insert(response.value()[1].get<std::int64_t>());
  }
  EXPECT_EQ(row_ids.size(), 150u) << "every insert got a row id of its own";
  for (auto& answer : reads) {
    const Response response = wait(answer);
    ASSERT_TRUE(Ok(response));
    // A read may run before, between or after the inserts, so any count from 0 to 150 is right.
    const auto n = response.value()[0]["n"].get<int>();
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 150);
  }
  EXPECT_EQ(sql.select("SELECT count(*) AS n FROM outbox").value(), json::parse(R"([{"n":150}])"));
}

TEST_F(Commands, AHugeResultComesBackWhole) {
  ASSERT_TRUE(
      Ok(sql.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)"
                     " INSERT INTO cache_ledgers (id, company_id, name, json) SELECT 'l' || i, 'c', 'Ledger ' || i,"
                     " '{\"opening\":\"0.00\"}' FROM n")));
  // Ordering by rowid follows the order of insertion. By id, which is text, l10 would come before
  // l2.
  const Response rows = sql.select("SELECT id, name, json FROM cache_ledgers ORDER BY rowid");
  ASSERT_TRUE(Ok(rows));
  // Stops the test here if rows are missing, since index 199999 is read below.
  ASSERT_EQ(rows.value().size(), 200000u);
  EXPECT_EQ(rows.value()[0]["id"], "l1");
  EXPECT_EQ(rows.value()[199999]["name"], "Ledger 200000");
}

TEST_F(Commands, AnswersComeFromWorkerThreadsWithoutBlockingTheCaller) {
  // Atomic because the caller reads it while the answering thread may be writing it.
  std::atomic<bool> answered{false};
  // Needs no lock of its own: it is written before done is fulfilled and read only after the wait
  // on its future.
  std::thread::id answering_thread;
  std::promise<void> done;
  framework::Request request;
  request.command = "select";
  // Summing three million generated rows keeps the statement running long enough for invoke to
  // return first.
  request.args = {{"db", kUrl},
                  {"query",
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000000)"
                   " SELECT sum(i) AS s FROM n"},
                  {"values", json::array()}};
  // The callback refers to local variables of this test, so the test must wait for it before it
  // ends.
  sql.plugin().invoke(request, [&](framework::Response response) {
    EXPECT_TRUE(Ok(response));
    answering_thread = std::this_thread::get_id();
    answered = true;
    done.set_value();
  });
  EXPECT_FALSE(answered) << "invoke returned only after the statement ran";
  auto finished = done.get_future();
  ASSERT_EQ(finished.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  EXPECT_NE(answering_thread, std::this_thread::get_id());

  // Errors found before any SQL runs are answered from another thread too.
  std::thread::id error_thread;
  std::promise<void> error_done;
  // Only the arguments change; the command is still select.
  request.args = {{"db", "sqlite:never.db"}, {"query", "SELECT 1"}};
  sql.plugin().invoke(request, [&](framework::Response) {
    error_thread = std::this_thread::get_id();
    error_done.set_value();
  });
  // Waits for the answer before error_thread is read.
  error_done.get_future().wait();
  EXPECT_NE(error_thread, std::this_thread::get_id());
}

TEST_F(Commands, ShutdownEndsRunningAndQueuedWorkAndClosesTheFile) {
  // Endless statements on every connection, then writes queued behind them.
  std::vector<std::future<Response>> endless;
  // Four statements fill the four default connections, so none is free for the inserts that
  // follow.
  for (int i = 0; i < 4; ++i) {
    endless.push_back(sql.send("select", {{"db", kUrl},
                                          {"query",
                                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                           "SELECT count(*) FROM n"}}));
  }
  std::vector<std::future<Response>> answers;
  for (int i = 0; i < 400; ++i) {
    answers.push_back(sql.send(
        "execute", {{"db", kUrl}, {"query", kInsertOutbox}, {"values", outbox_values("s" + std::to_string(i))}}));
  }
  // Gives the endless statements time to start, so that shutdown meets running work as well as
  // queued work.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto start = std::chrono::steady_clock::now();
  sql.plugin().shutdown();
  // Far less than the 30 s statement limit, so the statements must have been interrupted and not
  // left to time out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  int written = 0;
  for (auto* list : {&endless, &answers}) {
    for (auto& answer : *list) {
      // A wait of zero: every future must be ready by the time shutdown returns. A command that
      // was never answered would fail here and not hang the test.
      ASSERT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready);
      const Response response = answer.get();
      // An insert that succeeded is counted and checked below; any other answer has to say that it
      // was interrupted.
      if (response.is_ok()) ++written;
      else EXPECT_NE(response.error_text().find("interrupted"), std::string::npos) << response.error_text();
    }
  }
  EXPECT_EQ(written, 0) << "the endless statements held every connection";
  // Every connection is closed: the last one folded the log into the file and removed it.
  EXPECT_FALSE(fs::exists(fs::path(sql.database_file()).concat("-wal")));
  // The file is opened only after the check for the log, because opening it again could create a
  // new one.
  EXPECT_EQ(RawDb(sql.database_file()).scalar("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(RawDb(sql.database_file()).scalar("SELECT count(*) FROM outbox"), "0");
  EXPECT_FALSE(sql.select("SELECT 1").is_ok());
  // load is refused too, so a plugin that was shut down cannot be started again this way.
  EXPECT_TRUE(FailsWith(sql.load(), "the SQL plugin has shut down"));
  sql.plugin().shutdown();  // a second call does nothing
}

// Needs no loaded database, since the name and the command list do not depend on one.
TEST(CommandsPlugin, NamesItsCommands) {
  TempDir tmp;
  Driver sql(tmp.path());
  EXPECT_EQ(sql.plugin().name(), "sql");
  for (const char* command : {"load", "execute", "execute_batch", "select", "close"}) {
    EXPECT_TRUE(sql.plugin().defines(command));
  }
  EXPECT_FALSE(sql.plugin().defines("drop"));
}

}  // namespace
}  // namespace qv::sql::testing
