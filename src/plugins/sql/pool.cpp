#include "plugins/sql/pool.h"

#include <future>

namespace qv::sql {

std::shared_ptr<Pool> Pool::open(const std::filesystem::path& file, int count, std::string& error) {
  std::shared_ptr<Pool> pool(new Pool());
  std::vector<std::future<std::string>> opened;
  for (int i = 0; i < count; ++i) {
    std::promise<std::string> promise;
    opened.push_back(promise.get_future());
    pool->threads_.emplace_back([queue = &pool->queue_, file, promise = std::move(promise)]() mutable {
      std::string open_error;
      std::unique_ptr<Connection> connection = Connection::open(file, open_error);
      promise.set_value(connection ? std::string() : open_error);
      if (!connection) return;
      while (auto task = queue->pop()) {
        try {
          (*task)(*connection);
        } catch (...) {
          // Tasks answer their own failures; nothing may end this thread early.
        }
      }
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

void Pool::close() {
  std::lock_guard lock(close_mutex_);
  queue_.close();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

}  // namespace qv::sql
