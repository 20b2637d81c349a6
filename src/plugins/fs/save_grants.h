// Paths the save dialog answered in this run. Each may be written once.
#pragma once

#include <mutex>
#include <set>
#include <string>

namespace qv::plugins {

class SaveGrants {
 public:
  void add(const std::string& path) {
    std::lock_guard lock(mutex_);
    paths_.insert(path);
  }
  // Takes the grant for `path`; false when there is none.
  bool take(const std::string& path) {
    std::lock_guard lock(mutex_);
    return paths_.erase(path) == 1;
  }

 private:
  std::mutex mutex_;
  std::set<std::string> paths_;
};

}  // namespace qv::plugins
