// The application context: everything the framework needs from the build,
// made once at start-up on the context thread and handed over whole.
#pragma once

#include "context/assets.h"
#include "context/config.h"
#include "context/grants.h"

namespace qv::context {

struct Context {
  const AppConfig* config = nullptr;
  const PackageInfo* package = nullptr;
  const Grants* grants = nullptr;
  const Icon* default_window_icon = nullptr;
  const AssetTable* assets = nullptr;
};

// Builds the context around the given asset table (the real one is
// `embedded_assets()`). Has no input or output of its own.
Context build_application_context(const AssetTable& assets);

}  // namespace qv::context
