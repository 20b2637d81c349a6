// The scripts the host places into every page before the page's own.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qv::framework {

// The name of the page's message handler for JSON commands.
inline constexpr std::string_view kMessageHandlerName = "hostBridge";

// The path on the app origin that takes commands whose arguments are raw
// bytes (a POST with the command id after it, percent-encoded).
inline constexpr std::string_view kByteCommandPath = "/.host-ipc/";

// The request header that carries the invoke key of a byte command.
inline constexpr std::string_view kInvokeKeyHeader = "x-host-invoke-key";

// The bridge object `hostBridge` (transport, queue, callback registry,
// metadata, plugin data), the event plumbing and `hostFlag`.
std::string core_script(std::string_view invoke_key, std::string_view window_label, std::string_view app_origin,
                        const nlohmann::json& plugin_data);

// The handler of presses on drag regions (`data-drag-region`).
std::string drag_region_script();

}  // namespace qv::framework
