/*
 * Builds the page scripts from compiled-in text, filling the core script's marks with values
 * encoded as JSON, which JavaScript reads as literals.
 */
#include "framework/page_scripts.h"

namespace qv::framework {

// The scripts' text, compiled in from page/*.js.
std::string_view core_script_source();
std::string_view drag_region_script_source();

namespace {

// Only the first occurrence is replaced, and a missing mark is passed over silently, so a mark
// must stand once in the script.
void replace(std::string& text, std::string_view mark, const std::string& value) {
  auto at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), value);
}

// The result carries its own quotes: hostBridge becomes "hostBridge".
std::string js(std::string_view value) { return nlohmann::json(value).dump(); }

}  // namespace

std::string core_script(std::string_view invoke_key, std::string_view window_label, std::string_view app_origin,
                        const nlohmann::json& plugin_data) {
  std::string script(core_script_source());
  replace(script, "__KEY__", js(invoke_key));
  replace(script, "__LABEL__", js(window_label));
  replace(script, "__ORIGIN__", js(app_origin));
  // Anything but an object, such as null, becomes {}, so the page can still look up names in it.
  replace(script, "__PLUGINS__", plugin_data.is_object() ? plugin_data.dump() : "{}");
  replace(script, "__HANDLER__", js(kMessageHandlerName));
  replace(script, "__BYTES_PATH__", js(kByteCommandPath));
  replace(script, "__KEY_HEADER__", js(kInvokeKeyHeader));
  return script;
}

std::string drag_region_script() { return std::string(drag_region_script_source()); }

}  // namespace qv::framework
