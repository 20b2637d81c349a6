// Loading a database URL: the folder, the file, its journal mode, the first
// migration, and every way a load is refused.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "plugins/sql/tests/sql_fixture.h"

namespace qv::sql::testing {
namespace {

// Keeps only the nine permission bits, so a regular file's 0100600 comes back as 0600 and a
// directory's 040700 as 0700. A failed stat is recorded with EXPECT, because ASSERT can't be used
// in a function that returns a value; info starts zeroed, so the caller still gets a defined
// result.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

// Neither level below the temporary folder exists beforehand, so the load has to create "config"
// as well as the folder inside it.
TEST(Load, FirstLoadCreatesFolderFileAndSchema) {
  TempDir tmp;
  const fs::path folder = tmp.path() / "config" / "com.quorvantix.desktop";
  Driver sql(folder);

  const Response loaded = sql.load();
  ASSERT_TRUE(Ok(loaded));
  EXPECT_EQ(loaded.value(), "sqlite:quorvantix-cache.db");

  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(folder.parent_path()), 0700u);
  ASSERT_TRUE(fs::exists(sql.database_file()));

  // WAL mode is stored in the database file itself, so this separate connection sees what the load
  // chose.
  RawDb raw(sql.database_file());
  EXPECT_EQ(raw.scalar("PRAGMA journal_mode"), "wal");
  // The underscore in LIKE stands for one character of any kind, and the pattern leaves out
  // SQLite's own objects; "_schema_migrations" begins differently and stays in. The comparison is
  // exact and sorted, so a migration that adds a table or index needs its name entered here in
  // order.
  EXPECT_EQ(raw.rows("SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"),
            (std::vector<std::vector<std::string>>{
                {"index", "cache_groups_company_idx"},
                {"index", "cache_ledgers_company_idx"},
                {"index", "cache_vtypes_company_idx"},
                {"index", "outbox_origin_status_idx"},
                {"index", "outbox_status_idx"},
                {"table", "_schema_migrations"},
                {"table", "cache_account_groups"},
                {"table", "cache_ledgers"},
                {"table", "cache_meta"},
                {"table", "cache_voucher_types"},
                {"table", "outbox"},
            }));
  // Pins the text of migration 1: the stored 48-byte checksum must equal these 96 hex digits, and
  // hex() answers in capitals, hence upper(). If an edit to that migration makes this fail,
  // databases already migrated would be refused at their next load.
  EXPECT_EQ(
      raw.rows("SELECT version, description, success, length(checksum), hex(checksum) ="
               " upper('a2aafd33467879895e6cb2f8a771e056ef05fc7b0f5ef620f14871ab14c6db912d23959ff31720344d89f7dd"
               "48e524af'), execution_time > 0, installed_on IS NOT NULL FROM _schema_migrations WHERE version = 1"),
      (std::vector<std::vector<std::string>>{{"1", "cache masters + outbox queue", "1", "48", "1", "1", "1"}}));
  // Later versions are checked by description and success alone; their checksums are not pinned
  // here.
  EXPECT_EQ(raw.rows("SELECT version, description, success FROM _schema_migrations WHERE version > 1"),
            (std::vector<std::vector<std::string>>{{"2", "outbox server origin", "1"}, {"3", "outbox user", "1"}}));
}

// Sets a umask for one test and gives the old one back.
class Umask {
 public:
  // umask() installs the new mask and returns the previous one, so a single call both sets and
  // saves. The mask belongs to the whole process and so applies to the driver's threads too.
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  // Runs on an early return from a failed ASSERT as well, so the mask does not leak into the next
  // test.
  ~Umask() { ::umask(old_); }
  // A copy would put the old mask back a second time, possibly over one set in between.
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

// The database holds the queued vouchers: it, its log and its index are the
// owner's alone, also for a user whose umask lets everyone read new files.
TEST(Load, TheDatabaseAndItsCompanionsAreTheOwnersAloneWhateverTheUmask) {
  // A mask of 0 takes nothing away from the mode a file is created with. Under a strict mask such
  // as 077 the checks below would pass whatever mode the plugin asked for.
  const Umask permissive(0);
  TempDir tmp;
  const fs::path folder = tmp.path() / "config" / "com.quorvantix.desktop";
  Driver sql(folder);
  ASSERT_TRUE(Ok(sql.load()));
  // The write makes SQLite create the log and its index. They are checked while the driver is
  // still open, since SQLite normally removes both when the last connection closes.
  ASSERT_TRUE(
      Ok(sql.execute("INSERT INTO cache_meta (company_id, entity) VALUES ($1, $2)", json::array({"co-1", "ledgers"}))));

  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(folder.parent_path()), 0700u);
  // The empty suffix stands for the database file itself.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path file(sql.database_file().string() + suffix);
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(mode_of(file), 0600u) << file;
  }
}

TEST(Load, AFileLeftOpenToOthersIsNarrowedAtLoad) {
  const Umask permissive(0);
  TempDir tmp;
  fs::path file;
  {
    // The first driver lives in its own scope, so it is gone before the modes are widened and the
    // second load meets a file and folder that already exist.
    Driver first(tmp.path());
    ASSERT_TRUE(Ok(first.load()));
    file = first.database_file();
  }
  // chmod ignores the umask, so the file is exactly 0644 here. Setting modes only when creating a
  // file would leave it that way; the load has to correct existing ones too.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);

  Driver sql(tmp.path());
  ASSERT_TRUE(Ok(sql.load()));
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(mode_of(tmp.path()), 0700u);
  EXPECT_TRUE(Ok(sql.select("SELECT * FROM outbox")));
}

TEST(Load, EveryConnectionEnforcesForeignKeysAndSyncsNormally) {
  TempDir tmp;
  Driver sql(tmp.path());
  ASSERT_TRUE(Ok(sql.load()));
  // Many at once, so that every connection of the pool answers some.
  std::vector<std::future<Response>> answers;
  // The requests are sent without waiting for answers, so they overlap; sent one by one, they
  // could all be served by the same connection.
  for (int i = 0; i < 64; ++i) {
    answers.push_back(sql.send("select", {{"db", "sqlite:quorvantix-cache.db"},
                                          {"query", "SELECT * FROM pragma_foreign_keys, pragma_synchronous"},
                                          {"values", json::array()}}));
  }
  for (auto& answer : answers) {
    const Response response = wait(answer);
    ASSERT_TRUE(Ok(response));
    // A synchronous value of 1 is NORMAL; SQLite's usual default is 2, FULL.
    EXPECT_EQ(response.value(), json::parse(R"([{"foreign_keys":1,"synchronous":1}])"));
  }
}

TEST(Load, SecondStartChangesNothing) {
  TempDir tmp;
  std::vector<std::vector<std::string>> first;
  {
    Driver sql(tmp.path());
    ASSERT_TRUE(Ok(sql.load()));
    ASSERT_TRUE(Ok(sql.execute("INSERT INTO cache_meta VALUES ('c1', 'ledgers', 't', 'cursor')")));
    // The snapshot includes the installation time and the duration, so a migration that ran again
    // and rewrote its row would show up as a difference.
    first = RawDb(sql.database_file()).rows("SELECT *, hex(checksum) FROM _schema_migrations");
  }
  Driver again(tmp.path());
  ASSERT_TRUE(Ok(again.load()));
  RawDb raw(again.database_file());
  EXPECT_EQ(raw.rows("SELECT *, hex(checksum) FROM _schema_migrations"), first);
  // The row from the first run shows that the tables were not dropped and created anew.
  EXPECT_EQ(raw.scalar("SELECT count(*) FROM cache_meta"), "1");
}

TEST(Load, AnExistingFileKeepsItsJournalMode) {
  TempDir tmp;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((tmp.path() / "quorvantix-cache.db").c_str(), &db), SQLITE_OK);
  // SQLite writes nothing on open alone. Without this table the file would stay empty and count as
  // a new database, which is set up in WAL mode.
  sqlite3_exec(db, "CREATE TABLE before_us(a)", nullptr, nullptr, nullptr);
  sqlite3_close(db);

  Driver sql(tmp.path());
  ASSERT_TRUE(Ok(sql.load()));
  EXPECT_EQ(sql.select("PRAGMA journal_mode").value(), json::parse(R"([{"journal_mode":"delete"}])"));
  // The value stays at 2, FULL, for this database in delete mode, whereas one newly set up in WAL
  // mode gets 1.
  EXPECT_EQ(sql.select("PRAGMA synchronous").value(), json::parse(R"([{"synchronous":2}])"));
  EXPECT_TRUE(Ok(sql.select("SELECT * FROM before_us")));
  EXPECT_TRUE(Ok(sql.select("SELECT * FROM outbox")));
}

// A first start that ended between creating the file and setting it up leaves
// an empty file: it holds no database yet and is set up as a new one, also
// while another instance holds it locked for a moment.
TEST(Load, AnEmptyFileIsSetUpAsANewDatabase) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked by another instance" : "not locked");
    TempDir tmp;
    const fs::path file = tmp.path() / "quorvantix-cache.db";
    std::ofstream(file).close();
    ASSERT_EQ(fs::file_size(file), 0u);

    sqlite3* other = nullptr;
    if (locked) {
      ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
      // An exclusive transaction keeps other connections out until the COMMIT below, yet writes
      // nothing, so the file stays empty.
      ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    Driver sql(tmp.path());
    // Sent without waiting, because this same thread has to release the lock; waiting here would
    // leave the load with a lock nobody frees.
    std::future<Response> loaded = sql.send("load", {{"db", "sqlite:quorvantix-cache.db"}});
    if (locked) {
      // Gives the load time to run into the lock, which it has to wait out instead of reporting
      // the database as busy.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    }
    ASSERT_TRUE(Ok(wait(loaded)));
    EXPECT_EQ(RawDb(file).scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(sql.select("PRAGMA synchronous").value(), json::parse(R"([{"synchronous":1}])"));
    EXPECT_TRUE(Ok(sql.select("SELECT * FROM outbox")));
  }
}

TEST(Load, RefusesUrlsThatAreNotAFileNameInTheFolder) {
  TempDir tmp;
  const fs::path folder = tmp.path() / "com.quorvantix.desktop";
  Driver sql(folder);
  // The URL with a zero byte is built with its length, 14: seven characters of "sqlite:", three of
  // "nul", the zero byte and ".db". Without the length the string would end at the zero byte and
  // become "sqlite:nul", a different case. The last three names are refused because SQLite uses
  // those suffixes for the companions of the main database.
  for (const std::string& url : std::vector<std::string>{
           "postgres://localhost/cache", "quorvantix-cache.db", "sqlite", "sqlite:", "SQLITE:quorvantix-cache.db",
           "mysql:quorvantix-cache.db", "sqlite:../escape.db", "sqlite:/tmp/absolute.db", "sqlite:sub/dir.db",
           "sqlite:..", "sqlite:.", std::string("sqlite:nul\0.db", 14),
           "sqlite::memory:", "sqlite:file:x.db?mode=memory", "sqlite:file::memory:", "sqlite:quorvantix-cache.db-wal",
           "sqlite:quorvantix-cache.db-shm", "sqlite:quorvantix-cache.db-journal"}) {
    SCOPED_TRACE(url);
    EXPECT_TRUE(FailsWith(sql.load(url), "invalid connection url: " + url));
  }
  // This is where "sqlite:../escape.db" would have led, one level above the driver's folder.
  EXPECT_FALSE(fs::exists(tmp.path() / "escape.db"));
  EXPECT_FALSE(fs::exists(folder)) << "a refused URL creates nothing";
  // The plugin keeps working.
  EXPECT_TRUE(Ok(sql.load()));
}

TEST(Load, RefusesAFileThatIsNotADatabase) {
  TempDir tmp;
  {
    std::ofstream out(tmp.path() / "quorvantix-cache.db", std::ios::binary);
    // Each line has 36 characters with its line break, so the file is 7,200 bytes long, the size
    // checked below. Not being empty, it must not be set up as a new database.
    for (int i = 0; i < 200; ++i) out << "this is a text file, not a database\n";
  }
  Driver sql(tmp.path());
  EXPECT_TRUE(FailsWith(sql.load(), "error returned from database: (code: 26) file is not a database"));
  // A refused load must not leave the database registered, so a select fails as if no load had
  // been tried.
  EXPECT_TRUE(FailsWith(sql.select("SELECT 1"), "database sqlite:quorvantix-cache.db not loaded"));
  // Nothing was written into the file, and other databases still load.
  EXPECT_EQ(fs::file_size(tmp.path() / "quorvantix-cache.db"), 200u * 36u);
  EXPECT_TRUE(Ok(sql.load("sqlite:other.db")));
}

struct FolderCase {
  const char* name;
  // Makes the configuration folder function's answer under a fresh temporary folder.
  std::function<std::optional<fs::path>(const fs::path&)> folder;
  // Only the beginning is compared, because some messages go on with a path that differs in each
  // run.
  const char* error_begins;
};

TEST(Load, ReportsAFolderThatCannotBeUsed) {
  const std::vector<FolderCase> cases = {
      {"no folder known", [](const fs::path&) { return std::nullopt; }, "the configuration folder could not be found"},
      {"a file where a parent folder should be",
       [](const fs::path& tmp) {
         // The temporary stream closes the file at the end of the statement. The path returned
         // next runs through that plain file, so no folder can be created there.
         std::ofstream(tmp / "plain-file") << "x";
         return tmp / "plain-file" / "com.quorvantix.desktop";
       },
       "unable to create the configuration folder "},
      {"the folder is a file",
       [](const fs::path& tmp) {
         std::ofstream(tmp / "com.quorvantix.desktop") << "x";
         return tmp / "com.quorvantix.desktop";
       },
       "unable to create the configuration folder "},
      // Not even root may create files here.
      {"a folder where no file can be created", [](const fs::path&) { return fs::path("/proc/self"); },
       "error returned from database: (code: 14) unable to open database file"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    SqlPluginBuilder builder;
    builder.add_migrations("sqlite:quorvantix-cache.db", cache_migrations());
    // Built without Driver so that the folder function itself can answer nothing. The lambda
    // refers to c and tmp, which both outlive the plugin.
    auto plugin = builder.build([&] { return c.folder(tmp.path()); });
    std::promise<Response> promise;
    auto answer = promise.get_future();
    framework::Request request;
    request.command = "load";
    request.args = {{"db", "sqlite:quorvantix-cache.db"}};
    // The callback holds a reference to the local promise, so the wait below must finish before
    // this round of the loop ends.
    plugin->invoke(request, [&](Response r) { promise.set_value(std::move(r)); });
    const Response response = wait(answer);
    ASSERT_FALSE(response.is_ok());
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with the expected words.
    EXPECT_EQ(response.error_text().rfind(c.error_begins, 0), 0u) << response.error_text();
  }
}

TEST(Load, ReportsAReadOnlyFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir tmp;
  const fs::path folder = tmp.path() / "com.quorvantix.desktop";
  fs::create_directory(folder);
  // Mode 0500 lets the folder be entered but no file be created in it. The expected error also
  // means that the load does not give the owner the missing write permission.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  Driver sql(folder);
  EXPECT_TRUE(FailsWith(sql.load(), "error returned from database: (code: 14) unable to open database file"));
}

TEST(Load, ReloadInTheSameRunDoesNotMigrateAgain) {
  TempDir tmp;
  Driver sql(tmp.path());
  ASSERT_TRUE(Ok(sql.load()));
  // With every stored checksum zeroed, any further check against the list would refuse the
  // database, so a successful reload proves that none took place.
  RawDb(sql.database_file()).exec("UPDATE _schema_migrations SET checksum = zeroblob(48)");
  EXPECT_TRUE(Ok(sql.load())) << "the list was taken out at the first load";
  EXPECT_TRUE(Ok(sql.select("SELECT * FROM outbox")));
  // A new run checks again.
  Driver next_run(tmp.path());
  EXPECT_TRUE(FailsWith(next_run.load(), "migration 1 was previously applied but has been modified"));
}

TEST(Load, DatabasesWithoutMigrationsAreOpenedAsTheyAre) {
  TempDir tmp;
  Driver sql(tmp.path());
  ASSERT_TRUE(Ok(sql.load("sqlite:scratch.db")));
  // A count of 0 means that not even the _schema_migrations table was created, though the new file
  // still gets WAL mode.
  EXPECT_EQ(RawDb(tmp.path() / "scratch.db").scalar("SELECT count(*) FROM sqlite_schema"), "0");
  EXPECT_EQ(RawDb(tmp.path() / "scratch.db").scalar("PRAGMA journal_mode"), "wal");
}

}  // namespace
}  // namespace qv::sql::testing
