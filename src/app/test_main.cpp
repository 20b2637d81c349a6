// The test executable: the same host and assets, driven through a control
// channel on standard input and output (see e2e/host/README.md).
#include "app/host.h"
#include "platform/gtk/test_control.h"

int main() {
  qv::app::HostOptions options;
  options.on_built = qv::platform::gtk::attach_test_control;
  return qv::app::runHost(options);
}
