// The link opener: hands addresses to the system's default program, within
// its URL scope, and places the link-click handler into every page.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "framework/application.h"

namespace qv::plugins {

using UrlScope = std::function<bool(std::string_view url)>;

std::unique_ptr<framework::Plugin> make_opener_plugin(framework::Services& services, UrlScope allowed);

// The page script: links opened outside the page go to the system browser.
std::string link_click_script();

}  // namespace qv::plugins
