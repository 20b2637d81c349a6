// The application: the bridge, the plugins, the event hub and the back end,
// put together by a builder and run until the event loop ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/backend.h"
#include "framework/bridge.h"
#include "framework/events.h"
#include "framework/plugin.h"
#include "framework/result.h"

namespace qv::framework {

// The app origin: a custom scheme registered as secure and CORS-enabled.
inline constexpr std::string_view kAppScheme = "quorvantix";
inline constexpr std::string_view kAppHost = "localhost";
inline constexpr std::string_view kAppOrigin = "quorvantix://localhost";

struct AppInfo {
  std::string name;
  std::string version;
  std::string identifier;
  std::vector<WindowSpec> windows;
};

class Application;

// Everything a plugin may need from the running application.
struct Services {
  Runtime& runtime;
  EventHub& events;
  const AppInfo& info;
};

using PluginFactory = std::function<std::unique_ptr<Plugin>(Services&)>;
// Runs before the windows are made; a failure ends the start.
using SetupHook = std::function<Status(Application&)>;
using AssetServer = std::function<HttpResponse(std::string_view path)>;

class Application {
 public:
  Application(AppInfo info, GrantCheck granted, AssetServer assets, std::unique_ptr<Backend> backend);
  ~Application();

  void add_plugin(std::unique_ptr<Plugin> plugin);
  void set_setup_hook(SetupHook hook) { setup_ = std::move(hook); }
  void set_menu_handler(std::function<void(std::string_view)> handler) { menu_handler_ = std::move(handler); }

  // Runs until the event loop ends, then shuts the plugins down. Fails when
  // the start failed ("Failed to setup app: ..." for a failing setup hook).
  Status run();

  Backend& backend() { return *backend_; }
  Bridge& bridge() { return *bridge_; }
  EventHub& events() { return *events_; }
  Services& services() { return *services_; }
  const AppInfo& info() const { return info_; }

  // Installs the menu bar as the application-wide menu.
  Status set_menu(const MenuBar& menu) { return backend_->install_menu(menu); }

 private:
  std::vector<std::string> page_scripts(std::string_view label) const;

  AppInfo info_;
  AssetServer assets_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<EventHub> events_;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<Services> services_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  std::function<void(std::string_view)> menu_handler_;
};

// Collects the plugins, in registration order, and the setup hook.
class Builder {
 public:
  Builder& plugin(PluginFactory factory);
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& setup(SetupHook hook);
  std::unique_ptr<Application> build(AppInfo info, GrantCheck granted, AssetServer assets,
                                     std::unique_ptr<Backend> backend);

 private:
  std::vector<PluginFactory> factories_;
  SetupHook setup_;
};

}  // namespace qv::framework
