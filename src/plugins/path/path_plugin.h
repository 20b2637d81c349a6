// The path module: the platform's path separator and delimiter for the page.
#pragma once

#include <memory>

#include "framework/application.h"

namespace qv::plugins {

std::unique_ptr<framework::Plugin> make_path_plugin(framework::Services& services);

}  // namespace qv::plugins
