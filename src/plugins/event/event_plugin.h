// The event module: page subscriptions to host events, and page-sent events.
#pragma once

#include <memory>

#include "framework/application.h"

namespace qv::plugins {

std::unique_ptr<framework::Plugin> make_event_plugin(framework::Services& services);

}  // namespace qv::plugins
