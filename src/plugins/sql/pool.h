// The connections of one loaded database. Each connection lives on a thread
// of its own and takes the next task from the pool's shared queue, so
// commands run side by side on different connections.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugins/sql/blocking_queue.h"
#include "plugins/sql/connection.h"

namespace qv::sql {

class Pool {
 public:
  using Task = std::function<void(Connection&)>;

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

  // Ends the process's use of the database quickly: refuses new tasks,
  // interrupts the running statements, answers the queued ones with an error
  // (no one reads it any more), then closes as above.
  void abort();

 private:
  Pool() = default;

  BlockingQueue<Task> queue_;
  std::mutex open_mutex_;
  std::vector<Connection*> open_;  // the connections still open, for abort()
  std::vector<std::thread> threads_;
  std::mutex close_mutex_;
};

}  // namespace qv::sql
