/*
 * Pins the built-in configuration to literal values, then checks which addresses count as the
 * application's own pages and how the context ties the parts together. The expected values are
 * written out here, so a deliberate change of the configuration needs the same change in these
 * tests. The context test compares addresses rather than contents, as the context refers to the
 * shared objects.
 */
#include "context/config.h"
#include "context/context.h"

#include <gtest/gtest.h>

namespace qv::context {
namespace {

// The version is held by both the configuration and the package information, and the two have to
// agree. The package name is a separate value from the product name.
TEST(Config, IdentityAndPackage) {
  const AppConfig& c = app_config();
  EXPECT_EQ(c.product_name, "Quorvantix");
  EXPECT_EQ(c.version, "0.1.0");
  EXPECT_EQ(c.identifier, "com.quorvantix.desktop");
  EXPECT_EQ(package_info().name, "Quorvantix");
  EXPECT_EQ(package_info().version, "0.1.0");
  EXPECT_EQ(package_info().package_name, "quorvantix-desktop");
  EXPECT_FALSE(c.security.csp.has_value());
  EXPECT_FALSE(c.security.dev_csp.has_value());
}

TEST(Config, TheOneWindowMain) {
  const AppConfig& c = app_config();
  ASSERT_EQ(c.windows.size(), 1u);
  // Windows are looked up by label, and an unknown label gives null, so the result is asserted
  // before its fields are read.
  const WindowConfig* w = c.window("main");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(c.window("other"), nullptr);
  EXPECT_EQ(w->title, "Quorvantix");
  EXPECT_EQ(w->url, "index.html");
  EXPECT_EQ(w->size.width, 1280);
  EXPECT_EQ(w->size.height, 800);
  // The minimum size is optional and must be present before it is read. At 1100 by 700 it lies
  // below the starting size of 1280 by 800.
  ASSERT_TRUE(w->min_size);
  EXPECT_EQ(w->min_size->width, 1100);
  EXPECT_EQ(w->min_size->height, 700);
  EXPECT_FALSE(w->max_size);
  EXPECT_TRUE(w->center);
  EXPECT_FALSE(w->decorations);
  EXPECT_TRUE(w->resizable && w->maximizable && w->minimizable && w->closable);
  EXPECT_TRUE(w->focus && w->visible && w->shadow);
  // The flags are joined with "or", so expecting false requires each of them to be off.
  EXPECT_FALSE(w->fullscreen || w->maximized || w->transparent || w->always_on_top || w->always_on_bottom ||
               w->skip_taskbar || w->content_protected);
  EXPECT_FALSE(w->incognito || w->zoom_hotkeys || w->browser_extensions || w->javascript_disabled);
  // Dropped files go to the page's own drop events.
  EXPECT_FALSE(w->window_file_drop);
}

// Four bytes per pixel: 16 * 16 * 4 = 1024.
TEST(Config, DefaultWindowIcon) {
  const Icon& icon = default_window_icon();
  EXPECT_EQ(icon.width, 16);
  EXPECT_EQ(icon.height, 16);
  EXPECT_EQ(icon.rgba.size(), 1024u);
}

TEST(Config, AppOrigin) {
  EXPECT_EQ(kAppOrigin, "quorvantix://localhost");
  const std::pair<const char*, bool> cases[] = {
      {"quorvantix://localhost", true},
      {"quorvantix://localhost/", true},
      {"quorvantix://localhost/index.html#/app", true},
      {"quorvantix://localhost?x", true},
      {"quorvantix://localhost#x", true},
      {"quorvantix://localhost.example.com/", false},
      {"quorvantix://localhost:8080/", false},
      {"quorvantix://localhost@evil/", false},
      {"quorvantix://other/", false},
      {"http://localhost/", false},
      {"", false},
  };
  for (const auto& [address, ok] : cases) EXPECT_EQ(is_app_origin(address), ok) << address;
}

// The context stores the address of the table it is given, so that table has to outlive it. An
// empty table is enough, since no asset is read.
TEST(Context, HoldsConfigurationGrantsIconAndAssets) {
  const AssetTable table;
  const Context c = build_application_context(table);
  EXPECT_EQ(c.config, &app_config());
  EXPECT_EQ(c.package, &package_info());
  EXPECT_EQ(c.grants, &grants());
  EXPECT_EQ(c.default_window_icon, &default_window_icon());
  EXPECT_EQ(c.assets, &table);
}

}  // namespace
}  // namespace qv::context
