#include "plugins/sql/pool.h"

#include <sqlite3.h>

#include <algorithm>
#include <future>

#include "framework/command_marks.h"

namespace qv::sql {

std::shared_ptr<Pool> Pool::open(const std::filesystem::path& file, int count, std::string& error,
                                 std::chrono::milliseconds statement_limit) {
  std::shared_ptr<Pool> pool(new Pool());
  std::vector<std::future<std::string>> opened;
  for (int i = 0; i < count; ++i) pool->workers_.push_back(std::make_unique<Worker>());
  for (int i = 0; i < count; ++i) {
    std::promise<std::string> promise;
    opened.push_back(promise.get_future());
    Pool* self = pool.get();
    Worker* worker = pool->workers_[static_cast<std::size_t>(i)].get();
    pool->threads_.emplace_back([self, worker, file, statement_limit, promise = std::move(promise)]() mutable {
      std::string open_error;
      std::unique_ptr<Connection> connection = Connection::open(file, open_error);
      if (connection) {
        connection->set_time_limit(statement_limit);
        sqlite3_wal_hook(connection->handle(), &Pool::after_commit, self);
        std::lock_guard lock(self->open_mutex_);
        self->open_.push_back(connection.get());
      }
      promise.set_value(connection ? std::string() : open_error);
      if (!connection) return;
      std::optional<Task> task = self->release(*worker);
      if (!task) task = self->await(*worker);
      while (task) {
        framework::marks::mark(framework::marks::kWoken);
        Answer answer;
        try {
          answer = (*task)(*connection);
        } catch (...) {
          // Tasks answer their own failures; nothing may end this thread early.
        }
        std::optional<Task> next = self->release(*worker);
        framework::marks::mark(framework::marks::kReleased);
        if (answer) {
          try {
            answer();
          } catch (...) {
          }
        }
        task = std::move(next);  // the finished task's arguments are freed after its answer went out
        if (!task) task = self->await(*worker);
      }
      std::lock_guard lock(self->open_mutex_);
      std::erase(self->open_, connection.get());
      connection.reset();  // closed while abort() cannot reach it
    });
  }
  {
    std::promise<std::string> promise;
    opened.push_back(promise.get_future());
    Pool* self = pool.get();
    pool->threads_.emplace_back([self, file, promise = std::move(promise)]() mutable {
      std::string open_error;
      std::unique_ptr<Connection> connection = Connection::open(file, open_error);
      promise.set_value(connection ? std::string() : open_error);
      if (connection) self->checkpoint_when_due(*connection);
      // Closed one at a time with the workers' connections: SQLite removes the
      // write-ahead log only in the close that finds no other connection open,
      // and two closes at the same moment can each find the other.
      std::lock_guard lock(self->open_mutex_);
      connection.reset();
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

bool Pool::submit(Task task) {
  Worker* worker = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    if (idle_.empty()) {
      waiting_.push_back(std::move(task));
      return true;
    }
    worker = idle_.back();
    idle_.pop_back();
    worker->task = std::move(task);
  }
  framework::marks::mark(framework::marks::kSubmitted);
  worker->wake.notify_one();
  return true;
}

std::optional<Pool::Task> Pool::release(Worker& worker) {
  std::lock_guard lock(mutex_);
  if (!waiting_.empty()) {
    Task task = std::move(waiting_.front());
    waiting_.pop_front();
    return task;
  }
  if (!closed_) idle_.push_back(&worker);
  return std::nullopt;
}

std::optional<Pool::Task> Pool::await(Worker& worker) {
  std::unique_lock lock(mutex_);
  worker.wake.wait(lock, [&] { return worker.task.has_value() || closed_; });
  if (worker.task) {
    std::optional<Task> task = std::move(worker.task);
    worker.task.reset();
    return task;
  }
  std::erase(idle_, &worker);
  return std::nullopt;
}

void Pool::stop_taking() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  for (auto& worker : workers_) worker->wake.notify_one();
  {
    std::lock_guard lock(checkpoint_mutex_);
    checkpoint_stop_ = true;
  }
  checkpoint_wake_.notify_one();
}

int Pool::after_commit(void* data, sqlite3* db, const char* schema, int pages) {
  framework::marks::mark(framework::marks::kLogHook);
  auto* pool = static_cast<Pool*>(data);
  if (pages >= kCommandCheckpointPages) {
    // What SQLite does in every commit past its threshold; errors (a busy
    // reader) leave the log to the next try, as there.
    sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
  }
  if (pages < kBackgroundCheckpointPages) return SQLITE_OK;
  {
    std::lock_guard lock(pool->checkpoint_mutex_);
    // A log shorter than what was copied back has started afresh.
    if (pages < pool->checkpointed_) pool->checkpointed_ = 0;
    if (pool->checkpoint_due_ || pages - pool->checkpointed_ < kBackgroundCheckpointPages) return SQLITE_OK;
    pool->checkpoint_due_ = true;
  }
  pool->checkpoint_wake_.notify_one();
  return SQLITE_OK;
}

void Pool::checkpoint_when_due(Connection& connection) {
  std::unique_lock lock(checkpoint_mutex_);
  while (true) {
    checkpoint_wake_.wait(lock, [&] { return checkpoint_due_ || checkpoint_stop_; });
    if (checkpoint_stop_) return;
    // Cleared first: a commit during this checkpoint asks for the next one.
    checkpoint_due_ = false;
    lock.unlock();
    // PASSIVE copies what it can without waiting for readers or writers, as
    // SQLite's own checkpoint in a commit does; commands go on meanwhile.
    // Once every page is copied, the next commit starts the log afresh.
    int log_pages = 0;
    int copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(connection.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log_pages, &copied);
    lock.lock();
    if (rc == SQLITE_OK && copied >= 0) checkpointed_ = copied;
  }
}

void Pool::abort() {
  stop_taking();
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
  stop_taking();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

}  // namespace qv::sql
