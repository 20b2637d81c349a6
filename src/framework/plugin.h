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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv::framework {

// The arguments of a command as the page wrote them: objects keep the order of
// their keys (a value bound as JSON text is stored as the page sent it).
using Args = nlohmann::ordered_json;

struct Request {
  std::string command;                         // the command name inside the plugin, e.g. "execute"
  Args args;                                   // the JSON arguments (an object; empty object when omitted)
  std::vector<std::uint8_t> body;              // raw bytes, for commands sent as a byte buffer
  std::map<std::string, std::string> headers;  // request headers sent with the command, names lower-case
  std::string window_label;                    // the calling window, e.g. "main"
};

// One command's answer: a JSON value, or an error text for the page's rejected promise.
//
// A value is held either as a JSON document or as JSON text already written by
// the plugin (`ok_text`). The text goes into the page as it is: it keeps the
// order of object keys, and large answers skip building a document only to
// write it out again. It must be one complete, valid JSON value in UTF-8.
class Response {
 public:
  static Response ok(nlohmann::json value = nullptr) { return Response(true, std::move(value), {}, {}); }
  static Response ok_text(std::string json_text) { return Response(true, nullptr, std::move(json_text), {}); }
  static Response error(std::string text) { return Response(false, nullptr, {}, std::move(text)); }

  bool is_ok() const { return ok_; }
  const std::string& error_text() const { return error_; }

  // Whether the value is held as written JSON text (see ok_text).
  bool has_json_text() const { return text_.has_value(); }
  const std::string& json_text() const { return *text_; }

  // The value as a document. A value held as text is read on first use (key
  // order is not kept there; see ordered_value). Not for concurrent readers.
  const nlohmann::json& value() const {
    if (text_ && !parsed_) {
      value_ = nlohmann::json::parse(*text_);
      parsed_ = true;
    }
    return value_;
  }
  // The value with the order of object keys kept.
  nlohmann::ordered_json ordered_value() const {
    return text_ ? nlohmann::ordered_json::parse(*text_) : nlohmann::ordered_json(value_);
  }

 private:
  Response(bool ok, nlohmann::json value, std::optional<std::string> text, std::string error)
      : ok_(ok), value_(std::move(value)), text_(std::move(text)), error_(std::move(error)) {}
  bool ok_;
  mutable nlohmann::json value_;
  std::optional<std::string> text_;
  mutable bool parsed_ = false;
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
