// A process killed in the middle of writes leaves a database that opens and
// keeps every row whose command had answered.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "plugins/sql/tests/sql_fixture.h"

namespace qv::sql::testing {
namespace {

// The child: four writers, each reporting a row's number on `acks` once its
// insert has been answered. Runs until killed.
[[noreturn]] void write_until_killed(const fs::path& folder, int acks) {
  Driver sql(folder);
  if (!sql.load().is_ok()) _exit(3);
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&sql, acks, w] {
      for (std::int32_t n = w;; n += 4) {
        const Response answer = sql.execute(
            "INSERT INTO outbox (client_id, company_id, op, payload, status, created_at, updated_at)"
            " VALUES ($1, 'c', 'create_voucher', $2, 'pending', 't', 't')",
            json::array({"v" + std::to_string(n), std::string(300, 'p')}));
        if (!answer.is_ok()) _exit(4);
        if (write(acks, &n, sizeof n) != sizeof n) _exit(5);
      }
    });
  }
  for (auto& writer : writers) writer.join();
  _exit(0);
}

TEST(Durability, AKilledProcessKeepsEveryCommittedRow) {
  TempDir tmp;
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_ends[0]);
    write_until_killed(tmp.path(), pipe_ends[1]);
  }
  close(pipe_ends[1]);

  std::vector<std::int32_t> acknowledged;
  std::int32_t n;
  while (acknowledged.size() < 2000 && read(pipe_ends[0], &n, sizeof n) == sizeof n) acknowledged.push_back(n);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << WEXITSTATUS(status);
  while (read(pipe_ends[0], &n, sizeof n) == sizeof n) acknowledged.push_back(n);
  close(pipe_ends[0]);
  ASSERT_GE(acknowledged.size(), 2000u);

  {
    RawDb raw(tmp.path() / "quorvantix-cache.db");
    EXPECT_EQ(raw.scalar("PRAGMA integrity_check"), "ok");
    raw.exec("CREATE TEMP TABLE acked(id TEXT PRIMARY KEY)");
    std::string values;
    for (std::int32_t id : acknowledged) {
      values += (values.empty() ? "('v" : ",('v") + std::to_string(id) + "')";
    }
    raw.exec("INSERT INTO acked VALUES " + values);
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM acked WHERE id NOT IN (SELECT client_id FROM outbox)"), "0");
  }
  // The next run opens it as usual.
  Driver next_run(tmp.path());
  ASSERT_TRUE(Ok(next_run.load()));
  const Response count = next_run.select("SELECT count(*) AS n FROM outbox");
  ASSERT_TRUE(Ok(count));
  EXPECT_GE(count.value()[0]["n"].get<std::size_t>(), acknowledged.size());
}

// Commands leave checkpoints to a thread of the pool's own: a log filled past
// its threshold is still copied back into the database file, with no command
// sent after the writes.
TEST(Durability, TheLogIsCopiedBackWithoutAFurtherCommand) {
  TempDir tmp;
  Driver sql(tmp.path());
  ASSERT_TRUE(Ok(sql.load()));
  const fs::path file = sql.database_file();
  const std::uintmax_t before = fs::file_size(file);
  // Two pages and more a row, one commit each: well past 1,000 pages of log.
  for (int n = 0; n < 700; ++n) {
    json values = outbox_values("big-" + std::to_string(n));
    values[3] = std::string(6000, 'p');
    ASSERT_TRUE(Ok(sql.execute(kInsertOutbox, values)));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fs::file_size(file) < before + 1'000'000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(fs::file_size(file), before + 1'000'000) << "the log was never copied into the database file";
  RawDb raw(file);
  EXPECT_EQ(raw.scalar("SELECT count(*) FROM outbox"), "700");
}

}  // namespace
}  // namespace qv::sql::testing
