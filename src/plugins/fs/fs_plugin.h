// The file-system plugin. Only whole-file writes reach the disk, and only to a
// path that the save dialog answered in this run (once); every other command
// refuses every path, as the scopes grant it no path.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/application.h"
#include "framework/result.h"
#include "plugins/fs/save_grants.h"

namespace qv::plugins {

// Whether the scopes of a command allow a path.
using PathScope = std::function<bool(std::string_view command_id, std::string_view path)>;

std::unique_ptr<framework::Plugin> make_fs_plugin(SaveGrants& grants, PathScope scope);

// Percent-decodes a header value; false on an invalid escape or a NUL.
bool percent_decode(std::string_view text, std::string& out);

// Writes the whole file: a temporary file beside it, synced, then renamed over
// it.
framework::Status write_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace qv::plugins
