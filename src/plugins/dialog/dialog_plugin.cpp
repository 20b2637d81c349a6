#include "plugins/dialog/dialog_plugin.h"

namespace qv::plugins {
namespace {

using framework::Response;
using Json = nlohmann::json;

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

  void invoke(framework::Request r, framework::Responder respond) override {
    if (r.command == "message") return message(r, std::move(respond));
    framework::SaveDialog dialog;
    std::string error = read_save_options(r.args.value("options", Json::object()), dialog);
    if (!error.empty()) return respond(Response::error(error));
    SavedPathSink chosen = chosen_;
    runtime_.show_save_dialog(r.window_label, std::move(dialog),
                              [respond, chosen](std::optional<std::string> path) {
                                if (!path) return respond(Response::ok(nullptr));
                                if (chosen) chosen(*path);
                                respond(Response::ok(*path));
                              });
  }

 private:
  void message(const framework::Request& r, framework::Responder respond) {
    framework::MessageBox box;
    auto text = r.args.find("message");
    if (text == r.args.end() || !text->is_string()) {
      return respond(Response::error("invalid args `message` for command `message`"));
    }
    box.message = text->get<std::string>();
    box.title = r.args.value("title", Json()).is_string() ? r.args["title"].get<std::string>() : app_name_;
    box.kind = r.args.value("kind", Json()).is_string() ? r.args["kind"].get<std::string>() : "info";
    Json buttons = r.args.value("buttons", Json());
    box.buttons = buttons.is_string() && buttons.get<std::string>() == "OkCancel" ? "OkCancel" : "Ok";
    runtime_.show_message(r.window_label, std::move(box),
                          [respond](std::string answer) { respond(Response::ok(std::move(answer))); });
  }

  framework::Runtime& runtime_;
  std::string app_name_;
  SavedPathSink chosen_;
};

}  // namespace

std::string alert_confirm_script() { return std::string(kAlertConfirm); }

std::string read_save_options(const Json& options, framework::SaveDialog& out) {
  if (options.is_null()) return {};
  if (!options.is_object()) return "invalid args `options` for command `save`";
  if (auto v = options.find("defaultPath"); v != options.end() && !v->is_null()) {
    if (!v->is_string()) return "invalid args `options.defaultPath` for command `save`";
    out.default_path = v->get<std::string>();
  }
  if (auto v = options.find("title"); v != options.end() && !v->is_null()) {
    if (!v->is_string()) return "invalid args `options.title` for command `save`";
    out.title = v->get<std::string>();
  }
  if (auto v = options.find("filters"); v != options.end() && !v->is_null()) {
    if (!v->is_array()) return "invalid args `options.filters` for command `save`";
    for (const Json& f : *v) {
      framework::FileFilter filter;
      if (!f.is_object() || !f.value("name", Json()).is_string() || !f.value("extensions", Json()).is_array()) {
        return "invalid args `options.filters` for command `save`";
      }
      filter.name = f["name"].get<std::string>();
      for (const Json& e : f["extensions"]) {
        if (!e.is_string()) return "invalid args `options.filters` for command `save`";
        if (!e.get<std::string>().empty()) filter.extensions.push_back(e.get<std::string>());
      }
      out.filters.push_back(std::move(filter));
    }
  }
  return {};
}

std::unique_ptr<framework::Plugin> make_dialog_plugin(framework::Services& services, SavedPathSink chosen) {
  return std::make_unique<DialogPlugin>(services, std::move(chosen));
}

}  // namespace qv::plugins
