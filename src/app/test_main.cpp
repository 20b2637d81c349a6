// The test executable: the same host and assets, driven through a control
// channel on standard input and output (see e2e/host/README.md).
//
// Test-only switches, read from the environment by this executable alone:
//   QV_TEST_FAIL_SETUP=<text>  the setup hook fails with this text
//   QV_TEST_SQL_LIMIT_MS=<ms>  (see host.cpp) a shorter statement time limit
#include <cstdlib>

#include "app/host.h"
#include "app/test_control.h"

int main() {
  qv::app::HostOptions options;
  options.on_built = [](qv::framework::Application& app) {
    qv::app::attach_test_control(app);
    // Host benchmarks time with a native clock: the page's own ticks in whole
    // milliseconds here.
    app.backend().test_hooks()->offer_page_clock();
  };
  if (const char* failure = std::getenv("QV_TEST_FAIL_SETUP"); failure != nullptr && failure[0] != '\0') {
    options.extra_setup = [text = std::string(failure)](qv::framework::Application&) {
      return qv::framework::Status::error(text);
    };
  }
  if (const char* limit = std::getenv("QV_TEST_SQL_LIMIT_MS"); limit != nullptr && std::atoi(limit) > 0) {
    options.statement_time_limit = std::chrono::milliseconds(std::atoi(limit));
  }
  return qv::app::runHost(options);
}
