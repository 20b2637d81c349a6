// The bridge: decodes the page's commands, checks them against the window's
// grants and hands them to the plugin that defines them.
//
// Order of the checks for every command:
//   1. the invoke key must be the one placed into our own pages, else the
//      request is dropped without an answer;
//   2. the rest of the message must be readable, else "invalid request: ...";
//   3. the command must be granted to the calling window, else
//      "Command <id> not allowed by ACL";
//   4. a plugin must define it, else "Command <id> not found".
// A plugin that throws answers "invalid arguments for <id>: ..."; nothing a
// page sends ends the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/plugin.h"
#include "framework/runtime.h"

namespace qv::framework {

// The largest JSON command text the bridge reads.
inline constexpr std::size_t kMaxMessageBytes = std::size_t{64} * 1024 * 1024;

// The deepest nesting of arrays and objects the bridge reads. Values are
// copied and freed recursively, and a deep enough one would run the main
// thread out of stack.
inline constexpr std::size_t kMaxNesting = 512;

// One command as it arrived from a page, before any check.
struct Incoming {
  std::string key;
  std::string command;  // the full id, "plugin:<name>|<command>"
  Args args = Args::object();
  std::vector<std::uint8_t> body;
  std::map<std::string, std::string> headers;  // names lower-case
  std::string window_label;
  bool from_app_origin = false;  // the page was served by the host
};

// Why a message could not be read, with its invoke key when that much was
// readable (the page script writes the key first).
struct Malformed {
  std::string reason;
  std::string key;
};

// Reads a JSON command text sent by the page script:
// {"key": string, "cmd": string, "args": value (object, null or absent),
//  "headers": object of strings (optional)}.
std::variant<Incoming, Malformed> decode_message(std::string_view text);

// Decides whether a window may call a command.
using GrantCheck = std::function<bool(std::string_view window_label, std::string_view command_id)>;

class Bridge {
 public:
  Bridge(std::string invoke_key, GrantCheck granted, Runtime& runtime);

  void add_plugin(Plugin* plugin);
  const std::vector<Plugin*>& plugins() const { return plugins_; }
  const std::string& invoke_key() const { return key_; }

  using Reply = std::function<void(const Response&)>;

  // Checks and runs one command. `reply` is called exactly once, from the
  // main loop (never inline), unless the request is dropped (wrong or missing invoke key): then
  // it is never called and the result is false.
  bool handle(Incoming incoming, Reply reply);

  // Decodes a JSON command text and handles it. A text that cannot be read
  // but carries the right key is answered "invalid request: <reason>"; the
  // page's promise always settles.
  bool handle_text(std::string_view text, std::string window_label, bool from_app_origin, Reply reply);

  // Observes every command that passed the key check (the test executable
  // keeps a log of them).
  void set_observer(std::function<void(const Incoming&)> observer) { observer_ = std::move(observer); }

 private:
  std::string key_;
  GrantCheck granted_;
  Runtime& runtime_;
  std::vector<Plugin*> plugins_;
  std::function<void(const Incoming&)> observer_;
};

// The answer envelope the page script reads: {"ok":true,"value":...} or
// {"ok":false,"error":"..."}. The only way answers are put into a page.
std::string encode_reply(const Response& response);

// The text of the refusals.
std::string not_allowed_text(std::string_view command_id);
std::string not_found_text(std::string_view command_id);

// A fresh random invoke key.
std::string make_invoke_key();

}  // namespace qv::framework
