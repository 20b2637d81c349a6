// A runtime with no windows. Tasks sent to the main loop are queued, as the
// real one queues them, and run by run_pending(): code that answers inline on
// the caller's thread, or answers twice, shows in the tests.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/runtime.h"

namespace qv::framework::testing {

class FakeRuntime : public Runtime {
 public:
  void dispatch(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
  }
  // Runs the queued tasks (and those they queue); answers how many ran.
  int run_pending() {
    int ran = 0;
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return ran;
        task = std::move(pending_.front());
        pending_.pop_front();
      }
      task();
      ++ran;
    }
  }
  WindowControl* window(std::string_view) override { return nullptr; }
  void show_message(std::string_view, MessageBox, std::function<void(std::string)> answer) override { answer("Ok"); }
  void show_save_dialog(std::string_view, SaveDialog, std::function<void(std::optional<std::string>)> answer) override {
    answer(std::nullopt);
  }
  Status open_external(const std::string&) override { return Status::ok(); }
  void run_script(std::string_view label, std::string script) override {
    scripts.emplace_back(std::string(label), std::move(script));
  }
  void quit() override {}

  std::vector<std::pair<std::string, std::string>> scripts;

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> pending_;
};

}  // namespace qv::framework::testing
