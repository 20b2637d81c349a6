/*
 * Shows message boxes and the save dialog for the page, and supplies a script that routes
 * window.alert and window.confirm through the same message command. Arguments are checked first,
 * and a malformed one is answered with an error before a dialog opens. Otherwise the runtime shows
 * the dialog and its callback sends the answer. A path chosen in the save dialog also goes to the
 * sink passed in at construction.
 */
#include "plugins/dialog/dialog_plugin.h"

namespace qv::plugins {
namespace {

using framework::Response;
using Json = nlohmann::json;

// Neither replacement blocks the page as the built-in functions do. alert returns at once and
// swallows a failed call. confirm returns a promise, so page code has to await it; it resolves to
// true only for the answer "Ok", and to false for another answer or a failed call.
constexpr std::string_view kAlertConfirm = R"JS((function () {
  "use strict";
  window.alert = function (message) {
    window.hostBridge.invoke("plugin:dialog|message", { message: String(message === undefined ? "" : message) })
      .catch(function () {});
  };
  window.confirm = function (message) {
    return window.hostBridge
      .invoke("plugin:dialog|message", { message: String(message === undefined ? "" : message), buttons: "OkCancel" })
      .then(function (answer) { return answer === "Ok"; }, function () { return false; });
  };
})();
)JS";

class DialogPlugin final : public framework::Plugin {
 public:
  DialogPlugin(framework::Services& services, SavedPathSink chosen)
      : runtime_(services.runtime), app_name_(services.info.name), chosen_(std::move(chosen)) {}

  std::string name() const override { return "dialog"; }
  std::string page_script() const override { return alert_confirm_script(); }
  bool defines(const std::string& c) const override { return c == "message" || c == "save"; }

  // Whatever is not "message" is handled as "save", which holds as long as defines admits just
  // these two.
  void invoke(framework::Request r, framework::Responder respond) override {
    if (r.command == "message") return message(r, respond);
    framework::SaveDialog dialog;
    auto options = r.args.find("options");
    framework::Status read = read_save_options(options == r.args.end() ? Json::object() : Json(*options), dialog);
    if (!read) return respond(Response::error(read.error()));
    // The callback may run after invoke has returned, so it takes its own copy of the sink and
    // does not refer to the plugin.
    SavedPathSink chosen = chosen_;
    runtime_.show_save_dialog(r.window_label, std::move(dialog), [respond, chosen](std::optional<std::string> path) {
      // A cancelled dialog is a success with a null result, not an error, and the sink is not
      // called.
      if (!path) return respond(Response::ok(nullptr));
      // The sink runs before the answer is sent, so whatever it records is in place by the time
      // the page learns the path and can act on it. An empty sink is allowed.
      if (chosen) chosen(*path);
      respond(Response::ok(*path));
    });
  }

 private:
  void message(const framework::Request& r, const framework::Responder& respond) {
    framework::MessageBox box;
    auto text = r.args.find("message");
    if (text == r.args.end() || !text->is_string()) {
      return respond(Response::error("invalid args `message` for command `message`"));
    }
    box.message = shorten_message(text->get<std::string>());
    auto text_arg = [&r](const char* name) -> const std::string* {
      auto v = r.args.find(name);
      return v != r.args.end() && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
    };
    // Only the message text is mandatory. A title, kind or buttons value that is absent or not a
    // string falls back to its default without an error.
    box.title = text_arg("title") ? *text_arg("title") : app_name_;
    box.kind = text_arg("kind") ? *text_arg("kind") : "info";
    box.buttons = text_arg("buttons") && *text_arg("buttons") == "OkCancel" ? "OkCancel" : "Ok";
    runtime_.show_message(r.window_label, std::move(box),
                          [respond](std::string answer) { respond(Response::ok(std::move(answer))); });
  }

  framework::Runtime& runtime_;
  std::string app_name_;
  SavedPathSink chosen_;
};

}  // namespace

std::string alert_confirm_script() { return std::string(kAlertConfirm); }

// A message box lays its whole text out on the main thread, and a text of a
// few hundred kilobytes freezes the window for minutes: a longer text is cut,
// on a character boundary, with an ellipsis.
std::string shorten_message(const std::string& text) {
  if (text.size() <= kMaxMessageBytes) return text;
  // text[end] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx)
  // the cut would split a character, so it moves back. With a three-byte character at 3999 to
  // 4001, end goes from 4000 to 3999 and the whole character is left out.
  std::size_t end = kMaxMessageBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "\u2026";
}

// Fields that are absent or null leave the matching part of out untouched. Since out is filled
// along the way, it may be partly set when an error is returned, and the caller should then
// discard it.
framework::Status read_save_options(const Json& options, framework::SaveDialog& out) {
  if (options.is_null()) return framework::Status::ok();
  if (!options.is_object()) return framework::Status::error("invalid args `options` for command `save`");
  if (auto v = options.find("defaultPath"); v != options.end() && !v->is_null()) {
    if (!v->is_string()) return framework::Status::error("invalid args `options.defaultPath` for command `save`");
    out.default_path = v->get<std::string>();
  }
  if (auto v = options.find("title"); v != options.end() && !v->is_null()) {
    if (!v->is_string()) return framework::Status::error("invalid args `options.title` for command `save`");
    out.title = v->get<std::string>();
  }
  if (auto v = options.find("filters"); v != options.end() && !v->is_null()) {
    if (!v->is_array()) return framework::Status::error("invalid args `options.filters` for command `save`");
    for (const Json& f : *v) {
      framework::FileFilter filter;
      // is_object has to come first because value() throws on anything else. The null default
      // makes a missing key fail the same type test as a wrong one.
      if (!f.is_object() || !f.value("name", Json()).is_string() || !f.value("extensions", Json()).is_array()) {
        return framework::Status::error("invalid args `options.filters` for command `save`");
      }
      filter.name = f["name"].get<std::string>();
      for (const Json& e : f["extensions"]) {
        if (!e.is_string()) return framework::Status::error("invalid args `options.filters` for command `save`");
        // Empty extensions are skipped, and a filter left with none is still added.
        if (!e.get<std::string>().empty()) filter.extensions.push_back(e.get<std::string>());
      }
      out.filters.push_back(std::move(filter));
    }
  }
  return framework::Status::ok();
}

std::unique_ptr<framework::Plugin> make_dialog_plugin(framework::Services& services, SavedPathSink chosen) {
  return std::make_unique<DialogPlugin>(services, std::move(chosen));
}

}  // namespace qv::plugins
