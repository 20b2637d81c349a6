// What the test executable's control channel reaches in the back end: the
// window, its page and its native dialogs, driven as a user would drive them.
// The back end implements it; only the test executable asks for it, and the
// release executable never does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/result.h"

namespace qv::framework {

class TestHooks {
 public:
  using Json = nlohmann::json;
  using Done = std::function<void(Result<Json>)>;

  virtual ~TestHooks() = default;

  // Runs `task` on the main loop after `ms` milliseconds.
  virtual void after(int ms, std::function<void()> task) = 0;

  // Addresses meant for the system browser are recorded, not opened.
  virtual void record_external_links() = 0;
  virtual std::vector<std::string> opened_urls() const = 0;
  virtual void clear_opened_urls() = 0;

  // Called with the kind of each native dialog as it opens: "message",
  // "save", "open" (choosing files for the page) or "print".
  virtual void watch_dialogs(std::function<void(const std::string& kind)> shown) = 0;
  // The open dialogs, oldest first, each {kind, title, ...}.
  virtual Json dialogs() const = 0;
  // Answers the newest open dialog of a kind as a user would:
  //   message  {button: "Ok" | "Cancel" | "close"}
  //   save     {path: string | null, filter?: index}   null cancels
  //   open     {path: string | null}                   null cancels
  //   print    {path: string | null}                   a PDF file, A4, through the file printer
  virtual Status answer_dialog(const std::string& kind, const Json& answer) = 0;

  // The window with this label exists (windows are made on the loop's first turn).
  virtual bool has_window(const std::string& label) const = 0;
  virtual void wait_load(const std::string& label, std::function<void()> loaded) = 0;
  virtual void load_html(const std::string& label, const std::string& html, std::function<void()> loaded) = 0;
  virtual void load_uri(const std::string& label, const std::string& uri, std::function<void()> loaded) = 0;
  virtual std::string uri(const std::string& label) const = 0;
  // Runs an async function body in the page; answers its result as JSON.
  virtual void eval(const std::string& label, const std::string& script, Done done) = 0;

  virtual Json geometry(const std::string& label) const = 0;
  virtual void resize(const std::string& label, int width, int height) = 0;
  virtual void move(const std::string& label, int x, int y) = 0;
  // "maximize", "unmaximize", "minimize", "present" or "close".
  virtual Status window_action(const std::string& label, const std::string& action) = 0;
  // A PNG of the page ("page") or of the whole screen ("screen").
  virtual void screenshot(const std::string& label, const std::string& path, const std::string& region, Done done) = 0;

  virtual Json menu() const = 0;
  // Activates the menu item with this id, or else this text.
  virtual Status activate_menu(const std::string& id, const std::string& text) = 0;

  // Offers every page a native monotonic clock, `window.hostTestClock()`, in
  // microseconds (the page's own clock ticks in whole milliseconds). Call
  // before the loop starts.
  virtual void offer_page_clock() = 0;

  // Calls into the web view made off the main thread (there must be none).
  virtual int off_main_thread_calls() const = 0;
};

}  // namespace qv::framework
