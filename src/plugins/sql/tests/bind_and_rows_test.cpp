// How page values are bound, and how stored values come back to the page.
#include "plugins/sql/tests/sql_fixture.h"

namespace qv::sql::testing {
namespace {

// Follows values from the page into SQLite and back: execute binds JSON values, and select turns
// the stored columns into JSON again. The fixture loads the database and adds an untyped table, so
// a test can see what was bound before any column affinity changes it. Some tests let SQL describe
// the stored value with typeof and quote, while others compare the returned JSON. Where key order
// matters they compare text or use framework::Args, which keeps keys in the order written.
class Values : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Ok(sql.load()));
    // No declared type: the column keeps exactly what was bound.
    ASSERT_TRUE(Ok(sql.execute("CREATE TABLE kept(v)")));
  }
  TempDir tmp;
  Driver sql{tmp.path()};
};

struct BindCase {
  json value;
  const char* type;    // typeof() of the stored value
  const char* quoted;  // quote() of the stored value
};

// JSON numbers are bound as reals even when whole, so 1 is stored as 1.0. Booleans become the
// words true and false, and arrays and objects become compact JSON text. Only null stays NULL; an
// empty string is still text.
TEST_F(Values, BindEveryJsonTypeByItsRule) {
  const std::vector<BindCase> cases = {
      {nullptr, "null", "NULL"},
      {"abc", "text", "'abc'"},
      {"", "text", "''"},
      {"₹ 1,00,000.00", "text", "'₹ 1,00,000.00'"},
      {"it's", "text", "'it''s'"},
      {1.5, "real", "1.5"},
      {1, "real", "1.0"},
      {-42, "real", "-42.0"},
      {true, "text", "'true'"},
      {false, "text", "'false'"},
      {json::array({1, "a", nullptr}), "text", "'[1,\"a\",null]'"},
      {json::array(), "text", "'[]'"},
      {json::object({{"a", 1}}), "text", "'{\"a\":1}'"},
      {json::object(), "text", "'{}'"},
  };
  for (const BindCase& c : cases) {
    SCOPED_TRACE(c.value.dump());
    // Leaves one row per case, so the select below can expect exactly one answer.
    ASSERT_TRUE(Ok(sql.execute("DELETE FROM kept")));
    // The outer array is the list of parameters. An array value such as [1,"a",null] is therefore
    // one parameter, not three.
    ASSERT_TRUE(Ok(sql.execute("INSERT INTO kept VALUES ($1)", json::array({c.value}))));
    EXPECT_EQ(sql.select("SELECT typeof(v) AS t, quote(v) AS q FROM kept").value(),
              json::array({{{"t", c.type}, {"q", c.quoted}}}));
  }
}

TEST_F(Values, TextWithANulCharacterRoundTrips) {
  const std::string text("a\0b", 3);
  ASSERT_TRUE(Ok(sql.execute("INSERT INTO kept VALUES ($1)", json::array({text}))));
  // SQLite's length() of a text stops at the first NUL and would give 1 here; the cast to BLOB
  // makes it count all 3 bytes.
  EXPECT_EQ(sql.select("SELECT v, length(CAST(v AS BLOB)) AS n FROM kept").value(),
            json::array({{{"v", text}, {"n", 3}}}));
}

TEST_F(Values, ParametersTakeValuesInOrderOfFirstAppearance) {
  // SQLite treats $1 and $2 as names, not positions. A repeated name shares one value, so the four
  // markers here need only two values.
  const Response rows = sql.select("SELECT $2 AS second, $1 AS first, $2 || $1 AS both", json::array({"x", "y"}));
  // $2 appears first, so it is the first distinct parameter.
  EXPECT_EQ(rows.value(), json::array({{{"second", "x"}, {"first", "y"}, {"both", "xy"}}}));
}

// The number 1 is bound as the real 1.0, and the column's integer affinity turns it back into 1
// when it is stored.
TEST_F(Values, AWholeNumberInAnIntegerColumnStaysAnInteger) {
  ASSERT_TRUE(
      Ok(sql.execute("INSERT INTO outbox (client_id, company_id, op, payload, status, attempts, created_at, updated_at)"
                     " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
                     json::array({"c-1", "co", "create_voucher", "{}", "pending", 1, "t", "t"}))));
  const Response rows = sql.select("SELECT attempts, typeof(attempts) AS t FROM outbox");
  ASSERT_TRUE(Ok(rows));
  EXPECT_EQ(rows.value(), json::array({{{"attempts", 1}, {"t", "integer"}}}));
  // JSON comparison treats 1 and 1.0 as equal, so the check above would not notice a real.
  EXPECT_TRUE(rows.value()[0]["attempts"].is_number_integer());
}

struct RowCase {
  const char* query;
  json value;  // the value of column v in the one row
};

TEST_F(Values, ReturnRowValuesByTheirType) {
  // The declared types matter on the way back: a 1 or 0 read from the BOOLEAN column is answered
  // as true or false, while a plain integer expression stays a number.
  ASSERT_TRUE(Ok(sql.execute("CREATE TABLE typed(flag BOOLEAN, at DATETIME, amount NUMERIC, day DATE)")));
  ASSERT_TRUE(
      Ok(sql.execute("INSERT INTO typed VALUES (1, '2026-04-01 10:00:00', 1.5, '2026-04-01'),"
                     " (0, NULL, 2, NULL)")));
  // Blobs come back as arrays of byte values, so x'00ff10' is [0,255,16]. The value
  // -9007199254740993 is one step past 2^53 in size and would be rounded if it passed through a
  // double. In the last case the byte ff is replaced by U+FFFD; its literal is split so that the B
  // is not read as part of the hex escape.
  const std::vector<RowCase> cases = {
      {"SELECT NULL AS v", nullptr},
      {"SELECT 'text' AS v", "text"},
      {"SELECT 42 AS v", 42},
      {"SELECT -9007199254740993 AS v", INT64_C(-9007199254740993)},
      {"SELECT 9223372036854775807 AS v", INT64_MAX},
      {"SELECT 1.25 AS v", 1.25},
      {"SELECT x'00ff10' AS v", json::array({0, 255, 16})},
      {"SELECT x'' AS v", json::array()},
      {"SELECT count(*) AS v FROM outbox", 0},
      {"SELECT flag AS v FROM typed WHERE rowid = 1", true},
      {"SELECT flag AS v FROM typed WHERE rowid = 2", false},
      {"SELECT at AS v FROM typed WHERE rowid = 1", "2026-04-01 10:00:00"},
      {"SELECT day AS v FROM typed WHERE rowid = 1", "2026-04-01"},
      {"SELECT at AS v FROM typed WHERE rowid = 2", nullptr},
      {"SELECT amount AS v FROM typed WHERE rowid = 1", 1.5},
      {"SELECT amount AS v FROM typed WHERE rowid = 2", 2},
      {"SELECT success AS v FROM _schema_migrations WHERE version = 1", true},
      // Text that is not UTF-8 still reaches the page, marked where it breaks.
      {"SELECT CAST(x'41ff42' AS TEXT) AS v",
       "A\xEF\xBF\xBD"
       "B"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.query);
    const Response rows = sql.select(c.query);
    ASSERT_TRUE(Ok(rows));
    ASSERT_EQ(rows.value().size(), 1u);
    const json& value = rows.value()[0]["v"];
    EXPECT_EQ(value, c.value);
    // Whole numbers read back as integers (signed or not), reals as reals.
    const auto kind = [](const json& v) { return v.is_number_unsigned() ? json::value_t::number_integer : v.type(); };
    // Needed because 2 and 2.0 compare equal as JSON; this tells them apart.
    EXPECT_EQ(kind(value), kind(c.value)) << value.dump();
    // dump() throws on text that is not valid UTF-8, so this shows that the answer can be sent on
    // as JSON.
    EXPECT_NO_THROW(rows.value().dump());
  }
}

TEST_F(Values, RowsComeInSqliteOrderWithEveryColumn) {
  ASSERT_TRUE(
      Ok(sql.execute("INSERT INTO cache_ledgers (id, company_id, name) VALUES ('l2', 'c', 'Bank'), ('l1', 'c', 'Cash'),"
                     " ('l3', 'c', 'bank')")));
  // The comparison is by bytes, which puts capitals first: Bank, Cash, bank. A NULL column is
  // answered as null and not left out.
  EXPECT_EQ(
      sql.select("SELECT id, name, group_id FROM cache_ledgers WHERE company_id = $1 ORDER BY name", json::array({"c"}))
          .value(),
      json::parse(R"([{"id":"l2","name":"Bank","group_id":null},{"id":"l1","name":"Cash","group_id":null},
                            {"id":"l3","name":"bank","group_id":null}])"));
  EXPECT_EQ(sql.select("SELECT * FROM cache_ledgers WHERE id = 'nothing'").value(), json::array());
}

TEST_F(Values, RowsKeepTheStatementsColumnOrderInTheirJsonText) {
  ASSERT_TRUE(Ok(sql.execute("CREATE TABLE shapes(z, a, m REAL, blob)")));
  ASSERT_TRUE(Ok(sql.execute("INSERT INTO shapes VALUES ($1, 1, 2, x'0aff'), (NULL, -3, 0.1, NULL)",
                             json::array({"quote \" slash \\ line\n tab\t bell\x07 ₹"}))));
  const Response rows = sql.select("SELECT z, a, m, blob, 2 AS b, 1 AS \"A a\" FROM shapes ORDER BY rowid");
  ASSERT_TRUE(Ok(rows));
  // Checked first, because the exact text is read next.
  ASSERT_TRUE(rows.has_json_text());
  // Comparing text catches what comparing values would miss: key order, the 2.0 of the REAL column
  // and the escape for the control character.
  EXPECT_EQ(rows.json_text(),
            R"([{"z":"quote \" slash \\ line\n tab\t bell\u0007 ₹","a":1,"m":2.0,"blob":[10,255],"b":2,"A a":1},)"
            R"({"z":null,"a":-3,"m":0.1,"blob":null,"b":2,"A a":1}])");
  std::vector<std::string> keys;
  const framework::Args decoded = rows.ordered_value();
  for (const auto& [key, value] : decoded[0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m", "blob", "b", "A a"}));
  EXPECT_EQ(sql.select("SELECT 1 WHERE 0").json_text(), "[]");
}

TEST_F(Values, BoundObjectsKeepTheKeyOrderThePageWrote) {
  // Parsed as Args so that z stays before a, and q before b, until the value is bound.
  const framework::Args values = framework::Args::parse(R"([{"z":1,"a":{"y":[3,{"q":0,"b":1}],"c":null}}])");
  ASSERT_TRUE(Ok(sql.call(
      "execute",
      {{"db", std::string(kCacheDatabaseUrl)}, {"query", "INSERT INTO kept VALUES ($1)"}, {"values", values}})));
  EXPECT_EQ(sql.select("SELECT v FROM kept").value(),
            json::parse(R"([{"v":"{\"z\":1,\"a\":{\"y\":[3,{\"q\":0,\"b\":1}],\"c\":null}}"}])"));
}

}  // namespace
}  // namespace qv::sql::testing
