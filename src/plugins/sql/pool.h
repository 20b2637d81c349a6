// The connections of one loaded database. Each connection lives on a thread
// of its own; commands run side by side on different connections.
//
// A task goes to the connection that became free last. Every write on one
// connection makes the others drop their page caches (SQLite sees the file
// changed at their next statement and reads its pages again), so commands
// sent one after another, as the page sends them, keep to one connection with
// a warm cache; only commands in flight together spread over the others. For
// that a task answers only once its connection is listed free again: it
// returns its answer, and the pool sends it.
//
// Checkpoints (copying the write-ahead log back into the database file, with
// two syncs) run on a connection of their own, on a thread that takes no
// command: SQLite would otherwise run one inside the commit of whichever
// command filled the log, and that command would wait milliseconds for it.
// Only a log that the background cannot keep down is checkpointed by the
// committing command, as SQLite does by default.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plugins/sql/connection.h"

namespace qv::sql {

class Pool {
 public:
  // What a task's work returns: sends its answer (may be empty).
  using Answer = std::function<void()>;
  using Task = std::function<Answer(Connection&)>;

  // Opens `count` connections to an existing database file. Null, with the
  // error text set, when any of them cannot be opened.
  static std::shared_ptr<Pool> open(const std::filesystem::path& file, int count, std::string& error,
                                    std::chrono::milliseconds statement_limit = kDefaultStatementLimit);

  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Queues a task for the next free connection; false once the pool is closed.
  bool submit(Task task);

  // Refuses new tasks, lets the queued ones finish, closes every connection
  // and waits for the threads. Never call it from a task.
  void close();

  // Log pages (frames) written since the last checkpoint at which the
  // checkpoint thread is woken: SQLite's own default for checkpointing in
  // the commit, so that checkpoints come no more often than they would there.
  static constexpr int kBackgroundCheckpointPages = 1000;
  // Log pages at which the committing command checkpoints by itself: bounds
  // the log while writes outpace the checkpoint thread.
  static constexpr int kCommandCheckpointPages = 16 * kBackgroundCheckpointPages;

  // Ends the process's use of the database quickly: refuses new tasks,
  // interrupts the running statements, answers the queued ones with an error
  // (no one reads it any more), then closes as above.
  void abort();

 private:
  Pool() = default;

  // A connection's thread, waiting for a task handed to it alone.
  struct Worker {
    std::condition_variable wake;
    std::optional<Task> task;
  };

  // For a worker that is free: the oldest waiting task, else nullopt and the
  // worker is listed free (unless the pool is closed).
  std::optional<Task> release(Worker& worker);
  // Waits for a task handed to the listed `worker`; nullopt once the pool is closed.
  std::optional<Task> await(Worker& worker);
  // Refuses new tasks and wakes the idle threads (the queued tasks still run).
  void stop_taking();

  // Installed on every command connection: called after each commit with the
  // number of pages in the log.
  static int after_commit(void* pool, sqlite3* db, const char* schema, int pages);
  // The checkpoint thread's loop on its own connection, until the pool closes.
  void checkpoint_when_due(Connection& connection);

  std::vector<std::unique_ptr<Worker>> workers_;  // one per connection, made before the threads start
  std::mutex mutex_;                              // guards the three members below
  std::deque<Task> waiting_;                      // tasks that found every connection busy, oldest first
  std::vector<Worker*> idle_;                     // free connections' threads, the one freed last at the back
  bool closed_ = false;

  std::mutex checkpoint_mutex_;  // guards the three members below
  std::condition_variable checkpoint_wake_;
  bool checkpoint_due_ = false;
  bool checkpoint_stop_ = false;
  int checkpointed_ = 0;  // log pages copied back by the last checkpoint

  std::mutex open_mutex_;
  std::vector<Connection*> open_;  // the connections still open, for abort()
  std::vector<std::thread> threads_;
  std::mutex close_mutex_;
};

}  // namespace qv::sql
