#include "plugins/sql/pool.h"

#include <algorithm>
#include <future>

namespace qv::sql {

std::shared_ptr<Pool> Pool::open(const std::filesystem::path& file, int count, std::string& error,
                                 std::chrono::milliseconds statement_limit) {
  std::shared_ptr<Pool> pool(new Pool());
  std::vector<std::future<std::string>> opened;
  for (int i = 0; i < count; ++i) {
    std::promise<std::string> promise;
    opened.push_back(promise.get_future());
    Pool* self = pool.get();
    pool->threads_.emplace_back([self, file, statement_limit, promise = std::move(promise)]() mutable {
      std::string open_error;
      std::unique_ptr<Connection> connection = Connection::open(file, open_error);
      if (connection) {
        connection->set_time_limit(statement_limit);
        std::lock_guard lock(self->open_mutex_);
        self->open_.push_back(connection.get());
      }
      promise.set_value(connection ? std::string() : open_error);
      if (!connection) return;
      while (auto task = self->queue_.pop()) {
        try {
          (*task)(*connection);
        } catch (...) {
          // Tasks answer their own failures; nothing may end this thread early.
        }
      }
      std::lock_guard lock(self->open_mutex_);
      std::erase(self->open_, connection.get());
      connection.reset();  // closed while abort() cannot reach it
    });
  }
  for (auto& result : opened) {
    std::string open_error = result.get();
    if (!open_error.empty() && error.empty()) error = std::move(open_error);
  }
  if (!error.empty()) {
    pool->close();
    return nullptr;
  }
  return pool;
}

Pool::~Pool() { close(); }

bool Pool::submit(Task task) { return queue_.push(std::move(task)); }

void Pool::abort() {
  queue_.close();
  {
    // Every queued task still runs, on a stopped connection: it answers
    // "interrupted" at once, and the threads drain the queue in microseconds.
    std::lock_guard lock(open_mutex_);
    for (Connection* connection : open_) connection->stop();
  }
  close();
}

void Pool::close() {
  std::lock_guard lock(close_mutex_);
  queue_.close();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

}  // namespace qv::sql
