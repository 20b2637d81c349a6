/*
 * Joins the bridge, event hub, plugins and back end into one application and takes it from start
 * to shutdown. The builder makes the application before the plugins, because each factory is
 * handed its services. Running it gives the back end callbacks that capture the application,
 * through which page requests, commands and window events reach the asset server, the bridge and
 * the hub.
 */
#include "framework/application.h"

#include "framework/page_scripts.h"

namespace qv::framework {

// The hub and the bridge are built on a reference to the back end, so it is stored first. Members
// are destroyed in reverse order of declaration: the plugins go before the services, bridge, hub
// and back end.
Application::Application(AppInfo info, GrantCheck granted, AssetServer assets, std::unique_ptr<Backend> backend)
    : info_(std::move(info)), assets_(std::move(assets)), backend_(std::move(backend)) {
  events_ = std::make_unique<EventHub>(*backend_);
  bridge_ = std::make_unique<Bridge>(make_invoke_key(), std::move(granted), *backend_);
  services_ = std::make_unique<Services>(Services{*backend_, *events_, info_});
}

Application::~Application() = default;

void Application::add_plugin(std::unique_ptr<Plugin> plugin) {
  // The bridge keeps a bare pointer while plugins_ owns the object; moving the unique_ptr leaves
  // the plugin at the same address.
  bridge_->add_plugin(plugin.get());
  plugins_.push_back(std::move(plugin));
}

std::vector<std::string> Application::page_scripts(std::string_view label) const {
  nlohmann::json data = nlohmann::json::object();
  for (const auto& plugin : plugins_) {
    nlohmann::json d = plugin->page_data();
    if (!d.is_null()) data[plugin->name()] = std::move(d);
  }
  std::vector<std::string> scripts;
  // The core script goes first and carries the data gathered above; plugin scripts follow in
  // registration order.
  scripts.push_back(core_script(bridge_->invoke_key(), label, kAppOrigin, data));
  scripts.push_back(drag_region_script());
  for (const auto& plugin : plugins_) {
    std::string script = plugin->page_script();
    if (!script.empty()) scripts.push_back(std::move(script));
  }
  return scripts;
}

Status Application::run() {
  BackendSetup setup;
  setup.scheme = std::string(kAppScheme);
  setup.host = std::string(kAppHost);
  setup.identifier = info_.identifier;
  setup.serve = [this](std::string_view uri) { return assets_(uri); };
  setup.command = [this](Incoming in, Bridge::Reply reply) { return bridge_->handle(std::move(in), std::move(reply)); };
  setup.command_text = [this](std::string_view text, std::string label, bool from_app_origin, Bridge::Reply reply) {
    return bridge_->handle_text(text, std::move(label), from_app_origin, std::move(reply));
  };
  setup.page_scripts = [this](std::string_view label) { return page_scripts(label); };
  setup.window_event = [this](std::string_view label, std::string_view event, const nlohmann::json& payload) {
    events_->emit(event, label, payload);
  };
  setup.page_loading = [this](std::string_view label) { events_->drop_page(label); };
  setup.menu_event = [this](std::string_view id) {
    if (menu_handler_) menu_handler_(id);
  };

  if (Status started = backend_->start(std::move(setup)); !started) {
    return Status::error("error while running application: " + started.error());
  }

  // The setup hook runs before any window is shown: a failing one ends the
  // start with its reason and no window ever appears.
  Status setup_status = setup_ ? setup_(*this) : Status::ok();
  Status window_status;
  if (setup_status) {
    // Capturing locals by reference holds because the back end's run answers only once the loop
    // has ended. The first window that fails stops the creation, and its status outlives the loop
    // to be reported below.
    backend_->run([&]() {
      for (const WindowSpec& spec : info_.windows) {
        window_status = backend_->create_window(spec);
        if (!window_status) break;
      }
      if (!window_status) backend_->quit();
    });
  }

  // Last registered, first shut down; this happens after a failed setup hook too.
  for (auto it = plugins_.rbegin(); it != plugins_.rend(); ++it) (*it)->shutdown();
  if (!setup_status) return Status::error("Failed to setup app: " + setup_status.error());
  if (!window_status) return Status::error("error while running application: " + window_status.error());
  return Status::ok();
}

Builder& Builder::plugin(PluginFactory factory) {
  factories_.push_back(std::move(factory));
  return *this;
}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  auto held = std::make_shared<std::unique_ptr<Plugin>>(std::move(plugin));
  // A std::function must be copyable and a unique_ptr is not, so the plugin sits behind a
  // shared_ptr and is moved out when the factory runs.
  factories_.push_back([held](Services&) { return std::move(*held); });
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

std::unique_ptr<Application> Builder::build(AppInfo info, GrantCheck granted, AssetServer assets,
                                            std::unique_ptr<Backend> backend) {
  auto app = std::make_unique<Application>(std::move(info), std::move(granted), std::move(assets), std::move(backend));
  for (auto& factory : factories_) app->add_plugin(factory(app->services()));
  app->set_setup_hook(std::move(setup_));
  return app;
}

}  // namespace qv::framework
