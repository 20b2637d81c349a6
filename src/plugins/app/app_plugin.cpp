/*
 * Answers three read-only queries about the application from the AppInfo it was given. That object
 * is held by reference, so it has to outlive the plugin.
 */
#include "plugins/app/app_plugin.h"

namespace qv::plugins {
namespace {

class AppPlugin final : public framework::Plugin {
 public:
  explicit AppPlugin(const framework::AppInfo& info) : info_(info) {}
  std::string name() const override { return "app"; }
  bool defines(const std::string& c) const override { return c == "name" || c == "version" || c == "identifier"; }
  void invoke(framework::Request r, framework::Responder respond) override {
    // The last branch serves "identifier" without testing for it and relies on defines to have
    // admitted nothing else.
    if (r.command == "name") respond(framework::Response::ok(info_.name));
    else if (r.command == "version") respond(framework::Response::ok(info_.version));
    else respond(framework::Response::ok(info_.identifier));
  }

 private:
  const framework::AppInfo& info_;
};

}  // namespace

std::unique_ptr<framework::Plugin> make_app_plugin(framework::Services& services) {
  return std::make_unique<AppPlugin>(services.info);
}

}  // namespace qv::plugins
