/*
 * Supplies the fixed settings, package details and window icon. Each is built on first use as a
 * function-local static, which the language initialises once even with several threads, and
 * callers share it by reference. The icon's pixels are computed at compile time, and the icon
 * object only views them. The origin test here also serves asset lookup and permission checks, so
 * a change to it affects both.
 */
#include "context/config.h"

#include <array>

namespace qv::context {

bool is_app_origin(std::string_view address) {
  if (!address.starts_with(kAppOrigin)) return false;
  const std::string_view rest = address.substr(kAppOrigin.size());
  // The character after the prefix must end the host; otherwise a longer host such as
  // "localhostess" would pass as the app's own.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

const WindowConfig* AppConfig::window(std::string_view label) const {
  for (const auto& w : windows) {
    // The pointer refers into the windows vector and is valid only while that vector is unchanged.
    if (w.label == label) return &w;
  }
  return nullptr;
}

namespace {

WindowConfig main_window() {
  WindowConfig w;
  w.label = "main";
  w.title = "Quorvantix";
  w.url = "index.html";
  w.size = {1280, 800};
  w.min_size = WindowSize{1100, 700};
  w.center = true;
  w.decorations = false;
  w.window_file_drop = false;
  return w;
}

AppConfig make_config() {
  AppConfig c;
  c.product_name = "Quorvantix";
  c.version = "0.1.0";
  c.identifier = "com.quorvantix.desktop";
  c.windows.push_back(main_window());
  c.build.frontend_dist = "../dist";
  c.build.dev_url = "http://localhost:1420";
  c.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                    "icons/icon.ico"};
  return c;
}

// The 16 x 16 window icon: a rounded indigo tile with a white ring and tail.
constexpr std::size_t kIconBytes = std::size_t{16} * 16 * 4;  // RGBA

constexpr std::array<std::uint8_t, kIconBytes> make_icon() {
  std::array<std::uint8_t, kIconBytes> px{};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int i = (y * 16 + x) * 4;
      const bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
      // The array starts zeroed, so skipping a pixel leaves its alpha at 0.
      if (corner) continue;  // transparent
      // Distance from the centre (7.5, 7.5), doubled to stay in integers.
      const int dx = 2 * x - 15, dy = 2 * y - 15;
      const int d2 = dx * dx + dy * dy;
      // With doubled distances, 36 to 100 means a radius of 3 to 5 pixels. Pixel (12, 7) has dx 9
      // and dy -1, giving 82, so it is white; (7, 7) gives 2 and stays indigo.
      const bool ring = d2 >= 36 && d2 <= 100;
      const bool tail = x >= 9 && x <= 12 && y >= 10 && y <= 13 && x - y >= -2 && x - y <= 0;
      if (ring || tail) {
        px[i] = 255, px[i + 1] = 255, px[i + 2] = 255, px[i + 3] = 255;
      } else {
        px[i] = 67, px[i + 1] = 56, px[i + 2] = 202, px[i + 3] = 255;
      }
    }
  }
  return px;
}

constexpr auto kIconPixels = make_icon();

}  // namespace

const AppConfig& app_config() {
  static const AppConfig config = make_config();
  return config;
}

const PackageInfo& package_info() {
  static const PackageInfo info{"Quorvantix", "0.1.0", "quorvantix-desktop"};
  return info;
}

const Icon& default_window_icon() {
  static const Icon icon{16, 16, std::span<const std::uint8_t>(kIconPixels)};
  return icon;
}

}  // namespace qv::context
