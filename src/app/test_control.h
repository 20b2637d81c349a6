// The control channel of the test executable: line-delimited JSON requests on
// standard input, one answer line each on standard output (see
// e2e/host/README.md). It drives the window through the back end's test hooks
// and is never part of the release executable.
#pragma once

#include "framework/application.h"

namespace qv::app {

// Installs the channel; the back end must offer test hooks.
void attach_test_control(framework::Application& app);

}  // namespace qv::app
