// The contract between the bridge and a plugin.
//
// The bridge decodes a page's command, checks the window's grants, finds the
// plugin by name and hands it a Request. The plugin answers exactly once
// through the Responder, from any thread; the bridge carries the answer back
// to the main loop and into the page.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv::framework {

struct Request {
  std::string command;        // the command name inside the plugin, e.g. "execute"
  nlohmann::json args;        // the JSON arguments (an object; empty object when omitted)
  std::vector<std::uint8_t> body;              // raw bytes, for commands sent as a byte buffer
  std::map<std::string, std::string> headers;  // request headers sent with the command, names lower-case
  std::string window_label;   // the calling window, e.g. "main"
};

// One command's answer: a JSON value, or an error text for the page's rejected promise.
class Response {
 public:
  static Response ok(nlohmann::json value = nullptr) { return Response(true, std::move(value), {}); }
  static Response error(std::string text) { return Response(false, nullptr, std::move(text)); }

  bool is_ok() const { return ok_; }
  const nlohmann::json& value() const { return value_; }
  const std::string& error_text() const { return error_; }

 private:
  Response(bool ok, nlohmann::json value, std::string error)
      : ok_(ok), value_(std::move(value)), error_(std::move(error)) {}
  bool ok_;
  nlohmann::json value_;
  std::string error_;
};

using Responder = std::function<void(Response)>;

class Plugin {
 public:
  virtual ~Plugin() = default;

  // The plugin's name in command ids: "plugin:<name>|<command>".
  virtual std::string name() const = 0;

  // Script placed into every page after the core scripts, in registration order.
  virtual std::string page_script() const { return {}; }

  // Read-only data for the plugin's page client, offered to the page as
  // `hostBridge.plugins[<name>]`; null when the plugin has none.
  virtual nlohmann::json page_data() const { return nullptr; }

  // Whether the plugin defines the command; the bridge answers
  // "Command <id> not found" for a granted command no plugin defines.
  virtual bool defines(const std::string& command) const = 0;

  // Runs one command. Must call `respond` exactly once, on any thread.
  virtual void invoke(Request request, Responder respond) = 0;

  // Called once on the main thread when the event loop has ended, before the
  // process exits. Blocks until the plugin's work is finished.
  virtual void shutdown() {}
};

}  // namespace qv::framework
