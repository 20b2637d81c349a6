// The window module: the commands of the title bar and the drag regions.
#pragma once

#include <memory>

#include "framework/application.h"

namespace qv::plugins {

std::unique_ptr<framework::Plugin> make_window_plugin(framework::Services& services);

}  // namespace qv::plugins
