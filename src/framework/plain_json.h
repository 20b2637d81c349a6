// A quick reader for the JSON texts the page script sends, in place of the
// general parser where the text keeps to the plain form those texts take.
//
// Every command's text is parsed on the main thread before anything else is
// done with it, and the general parser takes about 10 ns a byte: a record
// upserted by the page pays more for its parse than for the rest of its way
// through the bridge on the main thread. Most texts are ASCII strings,
// objects, arrays, whole numbers and literals; those are read here, a run of
// plain characters at a time, into the same value the general parser makes.
// Anything else (a \u escape, a byte above 0x7F, a fraction or exponent, a
// number too large for 64 bits, a malformed or too deeply nested text) gives
// nothing, and the caller reads the text with the general parser, whose
// result and refusals stay the rule.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "framework/plugin.h"

namespace qv::framework {

// The value of `text` when it is plain JSON nested at most `max_depth`
// arrays and objects deep; nothing otherwise.
std::optional<Args> read_plain_json(std::string_view text, std::size_t max_depth);

}  // namespace qv::framework
