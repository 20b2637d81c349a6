// The application's compiled-in configuration: identity, the one window
// `main`, build, bundle and security settings, package information and the
// default window icon. Every value is fixed at build time; nothing here is read
// from disk or from the environment.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::context {

// The app origin: every page of the window and every asset is served on it.
inline constexpr std::string_view kAppScheme = "quorvantix";
inline constexpr std::string_view kAppOrigin = "quorvantix://localhost";

// Whether an address belongs to the app origin (the scheme and host exactly,
// followed by the end, a path, a query or a fragment).
bool is_app_origin(std::string_view address);

struct WindowSize {
  int width = 0;
  int height = 0;
};

// One window of the configuration. Fields keep the framework's defaults
// unless the configuration sets them.
struct WindowConfig {
  std::string label;
  std::string title;
  std::string url;  // app-relative address of the start page
  WindowSize size;  // logical pixels
  std::optional<WindowSize> min_size;
  std::optional<WindowSize> max_size;  // none: no upper limit
  bool center = false;
  bool decorations = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool focus = true;
  bool visible = true;
  bool shadow = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  // Web view settings.
  bool incognito = false;
  bool zoom_hotkeys = false;
  bool browser_extensions = false;
  bool javascript_disabled = false;
  // Whether the window layer takes files dropped on the web view for itself.
  // Off: drops reach the page's own drop events (the import screen's drop zone).
  bool window_file_drop = false;
};

struct BuildConfig {
  std::string frontend_dist;  // relative to the host's sources
  std::string dev_url;        // used by development builds only
};

struct BundleConfig {
  std::vector<std::string> icons;
};

struct SecurityConfig {
  std::optional<std::string> csp;  // none: no policy header, pages are not rewritten
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  bool global_api_object = false;    // the page reaches the host only through `hostBridge`
  bool file_asset_protocol = false;  // no protocol serves the machine's files to the page
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  BuildConfig build;
  BundleConfig bundle;
  SecurityConfig security;

  // The window with this label, or null.
  const WindowConfig* window(std::string_view label) const;
};

struct PackageInfo {
  std::string name;
  std::string version;
  std::string package_name;
};

// A compiled-in icon: rows top to bottom, 8-bit RGBA.
struct Icon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;
};

const AppConfig& app_config();
const PackageInfo& package_info();
const Icon& default_window_icon();  // 16 x 16, 1,024 bytes

}  // namespace qv::context
