/*
 * Collects pointers to the shared static settings and the caller's asset table, which must outlive
 * the context.
 */
#include "context/context.h"

namespace qv::context {

Context build_application_context(const AssetTable& assets) {
  Context c;
  c.config = &app_config();
  c.package = &package_info();
  c.grants = &grants();
  c.default_window_icon = &default_window_icon();
  c.assets = &assets;
  return c;
}

}  // namespace qv::context
