// A runtime with no windows: tasks sent to the main loop run at once.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/runtime.h"

namespace qv::framework::testing {

class FakeRuntime : public Runtime {
 public:
  void dispatch(std::function<void()> task) override { task(); }
  WindowControl* window(std::string_view) override { return nullptr; }
  void show_message(std::string_view, MessageBox, std::function<void(std::string)> answer) override { answer("Ok"); }
  void show_save_dialog(std::string_view, SaveDialog, std::function<void(std::optional<std::string>)> answer) override {
    answer(std::nullopt);
  }
  std::string open_external(const std::string&) override { return {}; }
  void run_script(std::string_view label, std::string script) override {
    scripts.emplace_back(std::string(label), std::move(script));
  }
  void quit() override {}

  std::vector<std::pair<std::string, std::string>> scripts;
};

}  // namespace qv::framework::testing
