// The app module: the application's name, version and identifier.
#pragma once

#include <memory>

#include "framework/application.h"

namespace qv::plugins {

std::unique_ptr<framework::Plugin> make_app_plugin(framework::Services& services);

}  // namespace qv::plugins
