// execute_batch: one statement run once per row of values, in one transaction.
#include <thread>

#include "plugins/sql/tests/sql_fixture.h"

namespace qv::sql::testing {
namespace {

// Sends batches of rows to execute_batch through Driver, then opens the database file itself with
// RawDb, so that results can be checked against what was really committed. The Batch fixture loads
// the cache database first, because a batch for a database that is not loaded is refused.
// outbox_rows builds the input and count reads the outcome. The tests cover success, agreement
// with execute, a failing row, refusal of bad input and many batches at once; the last one sets up
// its own Driver to get a much shorter time limit.
constexpr const char* kUrl = "sqlite:quorvantix-cache.db";
// Takes its values in the order company_id, id, name, json. A row whose id is already stored
// overwrites the old one, so one batch can both insert and replace.
constexpr const char* kUpsertLedger =
    "INSERT INTO cache_ledgers (company_id, id, name, json) VALUES ($1, $2, $3, $4)"
    " ON CONFLICT(id) DO UPDATE SET company_id = excluded.company_id, name = excluded.name, json = excluded.json";

// Gives count rows whose client_id is the prefix plus 0, 1, 2 and so on: outbox_rows("a", 3)
// yields a0, a1 and a2. client_id is unique in outbox, so batches meant to succeed need different
// prefixes.
json outbox_rows(const std::string& prefix, int count) {
  json rows = json::array();
  for (int i = 0; i < count; ++i) rows.push_back(outbox_values(prefix + std::to_string(i)));
  return rows;
}

class Batch : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Ok(sql.load())); }

  Response batch(const std::string& query, json rows) {
    return sql.call("execute_batch", {{"db", kUrl}, {"query", query}, {"rows", std::move(rows)}});
  }
  std::string count(const char* table) {
    return RawDb(sql.database_file()).scalar(std::string("SELECT count(*) FROM ") + table);
  }

  // Declared before sql because Driver is built from its path. Members are destroyed in reverse
  // order, so Driver also goes before the folder does.
  TempDir tmp;
  Driver sql{tmp.path()};
};

TEST_F(Batch, RunsEveryRowAndAnswersTheRowsChangedAndTheLastRowId) {
  const Response first = batch(kInsertOutbox, outbox_rows("a", 3));
  ASSERT_TRUE(Ok(first));
  // Three rows changed in total, and row ids in the empty table start at 1, so the last one is 3.
  EXPECT_EQ(first.value(), json::array({3, 3}));

  // Upserts: new rows and replaced rows count alike, as one execute of each would.
  ASSERT_TRUE(Ok(batch(
      kUpsertLedger, json::array({json::array({"c1", "l1", "Cash", "{}"}), json::array({"c1", "l2", "Bank", "{}"})}))));
  const Response upserted =
      batch(kUpsertLedger,
            json::array({json::array({"c2", "l1", "Cash in hand", "{}"}), json::array({"c1", "l3", "Sales", "{}"})}));
  ASSERT_TRUE(Ok(upserted));
  // l1 is replaced and l3 is new: 1 + 1 = 2 rows changed.
  EXPECT_EQ(upserted.value()[0], 2);
  EXPECT_EQ(RawDb(sql.database_file()).rows("SELECT id, company_id, name FROM cache_ledgers ORDER BY id"),
            (std::vector<std::vector<std::string>>{
                {"l1", "c2", "Cash in hand"}, {"l2", "c1", "Bank"}, {"l3", "c1", "Sales"}}));

  // An update that matches nothing changes nothing.
  EXPECT_EQ(
      batch("UPDATE outbox SET status = $1 WHERE client_id = $2", json::array({json::array({"x", "none"})})).value()[0],
      0);
  // No rows: nothing runs, and nothing is refused.
  EXPECT_EQ(batch(kInsertOutbox, json::array()).value()[0], 0);
  EXPECT_EQ(count("outbox"), "3");
}

// Stores the same twelve values once through execute and once as a batch, then compares storage
// class and quoted form. Both tables leave v untyped, so no column affinity can hide a difference
// in binding; n pairs the rows.
TEST_F(Batch, BindsEachValueAsExecuteDoes) {
  ASSERT_TRUE(Ok(sql.execute("CREATE TABLE one_by_one(n, v)")));
  ASSERT_TRUE(Ok(sql.execute("CREATE TABLE batched(n, v)")));
  const json values = json::array({nullptr, "abc", "", "₹ 1,00,000.00", std::string("a\0b", 3), 1.5, 1, -42, true,
                                   false, json::array({1, "a", nullptr}), json::object({{"z", 1}, {"a", 2}})});
  json rows = json::array();
  for (std::size_t n = 0; n < values.size(); ++n) {
    ASSERT_TRUE(Ok(sql.execute("INSERT INTO one_by_one VALUES ($1, $2)", json::array({n, values[n]}))));
    rows.push_back(json::array({n, values[n]}));
  }
  ASSERT_TRUE(Ok(batch("INSERT INTO batched VALUES ($1, $2)", rows)));
  const char* stored = "SELECT n, typeof(v), quote(v) FROM %s ORDER BY n";
  auto rows_of = [&](const char* table) {
    char query[128];
    std::snprintf(query, sizeof query, stored, table);
    return RawDb(sql.database_file()).rows(query);
  };
  EXPECT_EQ(rows_of("batched"), rows_of("one_by_one"));
  // Two empty tables would compare equal as well, so the number of rows is checked too.
  EXPECT_EQ(rows_of("batched").size(), values.size());
}

TEST_F(Batch, AFailingRowLeavesNothingOfTheBatch) {
  ASSERT_TRUE(Ok(sql.execute(kInsertOutbox, outbox_values("kept"))));
  // new0 to new4 are valid and run first; the sixth row repeats kept, so five inserted rows have
  // to be rolled back.
  json duplicate = outbox_rows("new", 5);
  duplicate.push_back(outbox_values("kept"));
  json missing_company = outbox_rows("more", 3);
  // Index 1 of a row is company_id. The row before this one succeeds and must be undone.
  missing_company[1][1] = nullptr;
  struct Case {
    json rows;
    // Zero-based index in rows of the row that fails.
    std::size_t failing;
    const char* error;
  };
  const std::vector<Case> cases = {
      {duplicate, 5, "error returned from database: (code: 1555) UNIQUE constraint failed: outbox.client_id"},
      {missing_company, 1, "error returned from database: (code: 1299) NOT NULL constraint failed: outbox.company_id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The failing row alone fails execute with the same text.
    EXPECT_TRUE(FailsWith(sql.execute(kInsertOutbox, c.rows[c.failing]), c.error));
    EXPECT_TRUE(FailsWith(batch(kInsertOutbox, c.rows), c.error));
    EXPECT_EQ(count("outbox"), "1");
  }
  // The connection is left with no transaction open: every connection of the
  // pool still takes writes.
  std::vector<std::future<Response>> answers;
  for (int i = 0; i < 8; ++i) {
    answers.push_back(sql.send(
        "execute_batch",
        {{"db", kUrl}, {"query", kInsertOutbox}, {"rows", outbox_rows("after" + std::to_string(i) + "-", 10)}}));
  }
  for (auto& answer : answers) EXPECT_TRUE(Ok(wait(answer)));
  // The kept row plus 8 batches of 10 rows: 1 + 80 = 81.
  EXPECT_EQ(count("outbox"), "81");
}

TEST_F(Batch, RefusesAMalformedBatchBeforeRunningAnyRow) {
  const json good = outbox_values("first");
  struct Case {
    json args;
    const char* error;
  };
  // Error texts number the rows from 1. Value counts are checked for the whole batch up front: the
  // short third row is reported although the two before it are valid. BEGIN and COMMIT are refused
  // because they would interfere with the transaction the batch itself runs in.
  const std::vector<Case> cases = {
      {{{"db", kUrl}, {"query", kInsertOutbox}}, "invalid argument rows: expected an array of arrays"},
      {{{"db", kUrl}, {"query", kInsertOutbox}, {"rows", good}}, "invalid argument rows: row 1 is not an array"},
      {{{"db", kUrl}, {"query", kInsertOutbox}, {"rows", json::object()}},
       "invalid argument rows: expected an array of arrays"},
      {{{"db", kUrl}, {"query", kInsertOutbox}, {"rows", {good, json::object()}}},
       "invalid argument rows: row 2 is not an array"},
      {{{"db", kUrl}, {"query", kInsertOutbox}, {"rows", {good, outbox_values("second"), json::array({"x", "y"})}}},
       "the statement takes 5 values but 2 were given (row 3)"},
      {{{"db", kUrl},
        {"query", "DELETE FROM outbox WHERE client_id = $1"},
        {"rows", {json::array({"a"}), json::array()}}},
       "the statement takes 1 value but 0 were given (row 2)"},
      {{{"db", kUrl}, {"query", "SELECT $1"}, {"rows", {json::array({1})}}},
       "only a statement that changes data may be run as a batch"},
      {{{"db", kUrl}, {"query", "COMMIT"}, {"rows", {json::array()}}},
       "only a statement that changes data may be run as a batch"},
      {{{"db", kUrl}, {"query", "BEGIN"}, {"rows", {json::array()}}},
       "only a statement that changes data may be run as a batch"},
      {{{"db", kUrl}, {"query", std::string(kInsertOutbox) + "; DELETE FROM outbox"}, {"rows", {good}}},
       "only one SQL statement may be run per command"},
      {{{"db", kUrl}, {"query", "INSERT INTO nowhere VALUES ($1)"}, {"rows", {json::array({1})}}},
       "error returned from database: (code: 1) no such table: nowhere"},
      {{{"db", "sqlite:other.db"}, {"query", kInsertOutbox}, {"rows", {good}}}, "database sqlite:other.db not loaded"},
      {{{"db", kUrl}, {"rows", {good}}}, "invalid argument query: expected a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_TRUE(FailsWith(sql.call("execute_batch", c.args), c.error));
  }
  // Several cases start with a valid row, so zero shows that none of those rows was left behind.
  EXPECT_EQ(count("outbox"), "0");
}

TEST_F(Batch, BatchesInFlightWithOtherWritesAllComplete) {
  // Several batches at once on different connections wait for the write lock
  // in turn; single writes go between them.
  std::vector<std::future<Response>> answers;
  for (int i = 0; i < 8; ++i) {
    answers.push_back(
        sql.send("execute_batch",
                 {{"db", kUrl}, {"query", kInsertOutbox}, {"rows", outbox_rows("b" + std::to_string(i) + "-", 500)}}));
    answers.push_back(sql.send(
        "execute", {{"db", kUrl}, {"query", kInsertOutbox}, {"values", outbox_values("single" + std::to_string(i))}}));
  }
  for (auto& answer : answers) EXPECT_TRUE(Ok(wait(answer)));
  // 8 batches of 500 rows plus 8 single rows: 4000 + 8 = 4008.
  EXPECT_EQ(count("outbox"), "4008");
}

TEST(BatchLimits, ALongBatchIsEndedByTheTimeLimitAndKeepsNothing) {
  TempDir tmp;
  // 50 ms in place of the default 30 s. Finishing the 400,000 rows in that time would take 8
  // million inserts a second, so the limit is reached.
  Driver sql(tmp.path(), cache_migrations(), std::string(kCacheDatabaseUrl), std::chrono::milliseconds(50));
  ASSERT_TRUE(Ok(sql.load()));
  ASSERT_TRUE(Ok(sql.execute("CREATE TABLE kept(v)")));
  // Each row is far too short for SQLite's own progress check; the batch is
  // stopped between rows.
  json rows = json::array();
  for (int i = 0; i < 400'000; ++i) rows.push_back(json::array({i}));
  // Taken after the rows are built, so that building them does not count.
  const auto start = std::chrono::steady_clock::now();
  const Response response =
      sql.call("execute_batch", {{"db", kUrl}, {"query", "INSERT INTO kept VALUES ($1)"}, {"rows", std::move(rows)}});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(FailsWith(response, "error returned from database: (code: 9) interrupted"));
  EXPECT_EQ(RawDb(sql.database_file()).scalar("SELECT count(*) FROM kept"), "0");
  // An insert needs the write lock, which the interrupted batch must have released by now.
  EXPECT_TRUE(Ok(sql.execute("INSERT INTO kept VALUES (1)")));
}

}  // namespace
}  // namespace qv::sql::testing
