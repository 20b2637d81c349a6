// The control channel of the test executable: line-delimited JSON requests on
// standard input, one answer line each on standard output. Never part of the
// release executable.
#pragma once

#include "framework/application.h"

namespace qv::platform::gtk {

// Installs the channel on an application built with the GTK back end.
void attach_test_control(framework::Application& app);

}  // namespace qv::platform::gtk
