# Writes a C++ source that holds the bytes of INPUT exactly, as the body of
# the function NAMESPACE::SYMBOL() returning a std::string_view (NAMESPACE is
# qv::sql unless given).
# Usage: cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... [-DNAMESPACE=...] -P embed_file.cmake
if(NOT NAMESPACE)
  set(NAMESPACE qv::sql)
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}. Do not edit.
#include <string_view>

namespace ${NAMESPACE} {
namespace {
const unsigned char kBytes[${byte_count} + 1] = {
    ${bytes}0x00};
}  // namespace

std::string_view ${SYMBOL}() {
  return std::string_view(reinterpret_cast<const char*>(kBytes), ${byte_count});
}

}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
