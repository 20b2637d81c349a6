// The platform back end behind the application: event loop, windows, web
// views, menus and dialogs. One back end is chosen at build time; it
// implements `make_backend`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/bridge.h"
#include "framework/result.h"
#include "framework/runtime.h"
#include "framework/test_hooks.h"

namespace qv::framework {

struct WindowSpec {
  std::string label;
  std::string title;
  std::string url;  // app-relative address of the start page
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool center = false;
  bool decorations = true;
  bool resizable = true;
  // The window icon: rows top to bottom, 8-bit RGBA; empty for none.
  int icon_width = 0;
  int icon_height = 0;
  std::vector<std::uint8_t> icon_rgba;
};

struct MenuEntry {
  enum class Kind { Item, Separator, Quit };
  Kind kind = Kind::Item;
  std::string id;
  std::string text;
};

struct Submenu {
  std::string title;
  std::vector<MenuEntry> entries;
};

struct MenuBar {
  std::vector<Submenu> submenus;
};

// An answer of the app origin to a request of the web view.
struct HttpResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::uint8_t> body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
};

struct BackendSetup {
  std::string scheme;      // the app origin's scheme, e.g. "quorvantix"
  std::string host;        // the app origin's host, e.g. "localhost"
  std::string identifier;  // names the per-user folders of the web view's data
  // Answers a GET of the app origin (the full request address).
  std::function<HttpResponse(std::string_view uri)> serve;
  // Takes one command of a page; see Bridge::handle.
  std::function<bool(Incoming, Bridge::Reply)> command;
  // Takes one JSON command text of a page; see Bridge::handle_text.
  std::function<bool(std::string_view text, std::string window_label, bool from_app_origin, Bridge::Reply)>
      command_text;
  // The scripts for every page of a window, in order.
  std::function<std::vector<std::string>(std::string_view window_label)> page_scripts;
  // A window event (for example the resize event) for the event hub.
  std::function<void(std::string_view window_label, std::string_view event, const nlohmann::json& payload)>
      window_event;
  // A new page starts loading in a window: the old page's state ends.
  std::function<void(std::string_view window_label)> page_loading;
  // A custom menu item was chosen.
  std::function<void(std::string_view item_id)> menu_event;
};

class Backend : public Runtime {
 public:
  // Starts the toolkit.
  virtual Status start(BackendSetup setup) = 0;
  // Creates a window with its web view and loads its start page.
  virtual Status create_window(const WindowSpec& spec) = 0;
  // Installs the menu bar on every window, and on windows created later.
  virtual Status install_menu(const MenuBar& menu) = 0;
  // Runs the event loop; `ready` runs once on its first turn. Answers when the
  // loop has ended.
  virtual void run(std::function<void()> ready) = 0;
  // The hooks of the test executable's control channel; null when the back
  // end has none.
  virtual TestHooks* test_hooks() { return nullptr; }
};

// The back end of this build.
std::unique_ptr<Backend> make_backend();

}  // namespace qv::framework
