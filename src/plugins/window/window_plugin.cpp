/*
 * Answers window commands from a table that maps each command name to a function on a
 * WindowControl. The constructor fills the table, defines looks names up in it, and invoke finds
 * the target window, runs the entry and responds with its JSON result. The target is the window
 * that sent the request unless the arguments name another. Adding a command takes one new table
 * entry and no change to invoke.
 */
#include "plugins/window/window_plugin.h"

#include <functional>
#include <map>

namespace qv::plugins {
namespace {

using framework::Request;
using framework::Responder;
using framework::Response;
using framework::WindowControl;
using Json = nlohmann::json;

class WindowPlugin final : public framework::Plugin {
 public:
  explicit WindowPlugin(framework::Runtime& runtime) : runtime_(runtime) {
    // Returns its argument unchanged; passing through the parameter turns each lambda into the
    // std::function type that the table stores.
    auto query = [](std::function<Json(WindowControl&)> f) { return f; };
    auto action = [](std::function<void(WindowControl&)> f) {
      // Gives a function without a result the table's signature: it runs f and then answers JSON
      // null.
      return std::function<Json(WindowControl&)>([f = std::move(f)](WindowControl& w) {
        f(w);
        return Json(nullptr);
      });
    };
    // is_maximizable answers with is_resizable, and is_minimizable and is_closable are true for
    // any window. Even these fixed answers need an existing window, because invoke looks it up
    // before it runs the entry.
    commands_ = {
        {"title", query([](WindowControl& w) { return Json(w.title()); })},
        {"is_maximized", query([](WindowControl& w) { return Json(w.is_maximized()); })},
        {"is_minimized", query([](WindowControl& w) { return Json(w.is_minimized()); })},
        {"is_focused", query([](WindowControl& w) { return Json(w.is_focused()); })},
        {"is_visible", query([](WindowControl& w) { return Json(w.is_visible()); })},
        {"is_decorated", query([](WindowControl& w) { return Json(w.is_decorated()); })},
        {"is_resizable", query([](WindowControl& w) { return Json(w.is_resizable()); })},
        {"is_maximizable", query([](WindowControl& w) { return Json(w.is_resizable()); })},
        {"is_minimizable", query([](WindowControl&) { return Json(true); })},
        {"is_closable", query([](WindowControl&) { return Json(true); })},
        {"is_fullscreen", query([](WindowControl& w) { return Json(w.is_fullscreen()); })},
        {"scale_factor", query([](WindowControl& w) { return Json(w.scale_factor()); })},
        {"inner_size", query([](WindowControl& w) {
           auto s = w.inner_size();
           return Json{{"width", s.width}, {"height", s.height}};
         })},
        {"outer_size", query([](WindowControl& w) {
           auto s = w.outer_size();
           return Json{{"width", s.width}, {"height", s.height}};
         })},
        {"outer_position", query([](WindowControl& w) {
           auto p = w.outer_position();
           return Json{{"x", p.x}, {"y", p.y}};
         })},
        {"minimize", action([](WindowControl& w) { w.minimize(); })},
        {"maximize", action([](WindowControl& w) { w.maximize(); })},
        {"unmaximize", action([](WindowControl& w) { w.unmaximize(); })},
        {"toggle_maximize", action([](WindowControl& w) { w.toggle_maximize(); })},
        {"internal_toggle_maximize", action([](WindowControl& w) {
           // On a window of fixed size this does nothing and still answers null, as a success. The
           // plain toggle_maximize entry makes no such check.
           if (w.is_resizable()) w.toggle_maximize();
         })},
        {"start_dragging", action([](WindowControl& w) { w.start_dragging(); })},
        {"close", action([](WindowControl& w) { w.close(); })},
    };
  }

  std::string name() const override { return "window"; }
  bool defines(const std::string& command) const override { return commands_.count(command) != 0; }

  // Calls respond exactly once on each path that returns. The command must be one that defines
  // accepts, because commands_.at throws std::out_of_range for an unknown name.
  void invoke(Request request, Responder respond) override {
    std::string label = request.window_label;
    auto given = request.args.find("label");
    // A missing label and a null one both mean the sender's own window. Any other value that is
    // not a string is refused: 5 for minimize gives "invalid args `label` for command `minimize`:
    // expected a text".
    if (given != request.args.end() && !given->is_null()) {
      if (!given->is_string()) {
        respond(Response::error("invalid args `label` for command `" + request.command + "`: expected a text"));
        return;
      }
      label = given->get<std::string>();
    }
    // Looked up afresh for each request and not kept, so no pointer to a window is held between
    // commands.
    WindowControl* window = runtime_.window(label);
    if (window == nullptr) {
      respond(Response::error("window not found: " + label));
      return;
    }
    // The window function runs to its end before the answer goes out, so for close the answer
    // follows the call to w.close().
    respond(Response::ok(commands_.at(request.command)(*window)));
  }

 private:
  // Not owned: the runtime must outlive the plugin.
  framework::Runtime& runtime_;
  // Filled in the constructor and only read afterwards.
  std::map<std::string, std::function<Json(WindowControl&)>> commands_;
};

}  // namespace

// The plugin keeps a reference to services.runtime and nothing else from services.
std::unique_ptr<framework::Plugin> make_window_plugin(framework::Services& services) {
  return std::make_unique<WindowPlugin>(services.runtime);
}

}  // namespace qv::plugins
