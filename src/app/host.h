// The host's start-up: plugin registration, the application context built on
// a thread of its own, the setup hook with the native menu, the event loop.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "framework/application.h"

namespace qv::app {

struct HostOptions {
  // Runs after the application is built and before its event loop starts
  // (the test executable attaches its control channel here).
  std::function<void(framework::Application&)> on_built;
  // Runs after the setup hook, with it (the test executable proves a failing
  // setup through it).
  std::function<framework::Status(framework::Application&)> extra_setup;
  // The longest one SQL statement may run (the test executable shortens it to
  // prove the limit).
  std::chrono::milliseconds statement_time_limit{30'000};
};

// Runs the application until it quits; answers the process's exit status.
// Fatal start-up failures end the process with their message.
int runHost(const HostOptions& options = {});

// The native menu: File, View and Help.
framework::MenuBar native_menu();

// The setup hook: builds the native menu and installs it on every window.
framework::Status setupHook(framework::Application& app);

}  // namespace qv::app
