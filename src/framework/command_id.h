// Command ids as the page writes them: "plugin:<name>|<command>". The one
// parser, used by the bridge to find the plugin and by the grants to find the
// permission.
#pragma once

#include <optional>
#include <string_view>

namespace qv::framework {

struct CommandId {
  std::string_view plugin;   // "sql"
  std::string_view command;  // "select"
};

// Nothing when the id has another shape (no prefix, no bar, an empty part).
inline std::optional<CommandId> parse_command_id(std::string_view id) {
  constexpr std::string_view prefix = "plugin:";
  if (!id.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = id.substr(prefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size()) return std::nullopt;
  return CommandId{rest.substr(0, bar), rest.substr(bar + 1)};
}

}  // namespace qv::framework
