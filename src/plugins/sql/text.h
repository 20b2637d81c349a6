// Text helpers for values that leave SQLite for the page.
#pragma once

#include <string>
#include <string_view>

namespace qv::sql {

// The text with every byte sequence that is not valid UTF-8 replaced by U+FFFD,
// so that it can always be written as JSON. Valid text (NUL included) is unchanged.
std::string valid_utf8(std::string_view text);

// Appends the text as a JSON string, quotes included: control characters,
// quotes and backslashes escaped, and byte sequences that are not valid UTF-8
// replaced by U+FFFD, as valid_utf8 does.
void append_json_string(std::string& out, std::string_view text);

}  // namespace qv::sql
