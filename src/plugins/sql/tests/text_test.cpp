// Text from the database is always valid UTF-8 on its way to the page.
#include <gtest/gtest.h>

#include "plugins/sql/text.h"

namespace qv::sql {
namespace {

TEST(ValidUtf8, KeepsValidTextAndMarksEveryBrokenSequence) {
  const std::string mark = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain", "plain"},
      {"₹ 1,00,000.00 — ok", "₹ 1,00,000.00 — ok"},
      {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four bytes
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // the highest code point
      {"a\xFF"
       "b",
       "a" + mark + "b"},                               // a byte that never starts a sequence
      {"\xC0\xAF", mark + mark},                        // overlong
      {"\xE0\x80\xAF", mark + mark + mark},             // overlong, three bytes
      {"\xED\xA0\x80", mark + mark + mark},             // a surrogate
      {"\xF4\x90\x80\x80", mark + mark + mark + mark},  // above U+10FFFF
      {"end\xE2\x82", "end" + mark + mark},             // cut short
      {"\x80x", mark + "x"},                            // a lone continuation byte
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(valid_utf8(input), expected) << testing::PrintToString(input);
  }
}

TEST(JsonString, EscapesWhatJsonNeedsAndMarksBrokenUtf8) {
  const std::string mark = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"₹ 1,00,000.00 — 😀", R"("₹ 1,00,000.00 — 😀")"},
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string("nul\0\x01\x1f\x7f", 7), "\"nul\\u0000\\u0001\\u001f\x7f\""},
      {"a\xFF"
       "b",
       "\"a" + mark + "b\""},
      {"\xED\xA0\x80\"", "\"" + mark + mark + mark + "\\\"\""},
      {"end\xE2\x82", "\"end" + mark + mark + "\""},
  };
  for (const auto& [input, expected] : cases) {
    std::string out = "[";
    append_json_string(out, input);
    EXPECT_EQ(out, "[" + expected) << testing::PrintToString(input);
  }
}

}  // namespace
}  // namespace qv::sql
