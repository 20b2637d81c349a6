#include "framework/plain_json.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace qv::framework {
namespace {

// The same value with the same types all the way down (== would take the
// unsigned 1 and the signed 1 for one value) and the keys in the same order.
bool same(const Args& a, const Args& b) {
  if (a.type() != b.type()) return false;
  if (a.is_array() || a.is_object()) {
    if (a.size() != b.size()) return false;
    auto x = a.begin();
    auto y = b.begin();
    for (; x != a.end(); ++x, ++y) {
      if (a.is_object() && x.key() != y.key()) return false;
      if (!same(*x, *y)) return false;
    }
    return true;
  }
  return a == b;
}

std::optional<Args> general(std::string_view text) {
  try {
    return Args::parse(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TEST(PlainJson, ReadsThePlainFormAsTheGeneralParserDoes) {
  const char* texts[] = {
      R"({"key":"00ff","cmd":"plugin:sql|execute","args":{"db":"sqlite:a.db","query":"SELECT $1","values":["x",1,-2,null,true,false]}})",
      R"( { "b" : 1 , "a" : [ ] , "c" : { } } )",
      "\t[\r\n1,\n2 ]\n",
      R"(["quote \" backslash \\ slash \/ \b\f\n\r\t", "", "\u007f"])",  // \u is read by the general parser
      R"({"a":1,"b":2,"a":[3]})",                                        // a key twice: first place, last value
      R"([0,-0,18446744073709551615,-9223372036854775808,9223372036854775808])",
      "\"\x7f\"",
      R"({"values":["{\"id\":\"l-1\",\"name\":\"Sai Traders\"}"]})",
      "[[[[[]]]]]",
      "null",
      "17",
  };
  for (const char* text : texts) {
    const std::optional<Args> expected = general(text);
    ASSERT_TRUE(expected) << text;
    const std::optional<Args> read = read_plain_json(text, 512);
    if (!read) {
      EXPECT_NE(std::string_view(text).find("\\u"), std::string_view::npos) << "left to the general parser: " << text;
      continue;
    }
    EXPECT_TRUE(same(*read, *expected)) << text << "\n" << read->dump() << "\n" << expected->dump();
  }
}

TEST(PlainJson, LeavesEverythingElseToTheGeneralParser) {
  const std::string texts[] = {
      "",
      "   ",
      R"(["\u20b9"])",       // a \u escape
      "[\"\xe2\x82\xb9\"]",  // UTF-8 beyond ASCII
      "[\"\xff\"]",          // not UTF-8 at all
      "\xef\xbb\xbf[1]",     // a byte-order mark, which the general parser skips
      "[1.5]",
      "[1e3]",
      "[-2E-1]",                 // fractions and exponents
      "[18446744073709551616]",  // past 64 bits unsigned
      "[-9223372036854775809]",  // past 64 bits signed
      "[01]",
      "[-]",
      "[+1]",
      "[.5]",                        // not numbers
      std::string("[\"a\0b\"]", 7),  // a control character
      "[\"tab\there\"]",
      "[\"\\x\"]",  // an unknown escape
      "[\"open",
      "[1,]",
      "{\"a\"}",
      "{\"a\":1,}",
      "{a:1}",
      "[1 2]",
      "[1]x",
      "[1]]",
      "tru",
      "nul",
      "[True]",
      std::string(513, '[') + std::string(513, ']'),  // deeper than allowed
  };
  for (const std::string& text : texts) EXPECT_FALSE(read_plain_json(text, 512)) << text;
  EXPECT_TRUE(read_plain_json("[[]]", 2));
  EXPECT_FALSE(read_plain_json("[[[]]]", 2));
}

// Random texts, well formed and then damaged byte by byte: whatever the quick
// reader reads, the general parser reads as the same value; nothing it reads
// is refused there.
TEST(PlainJson, NeverReadsWhatTheGeneralParserReadsOtherwise) {
  std::mt19937 random(20261217);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::string pieces[] = {"a", "Z", " ", "\\\"", "\\\\", "\\n", "\\u0041", "\xc3\xa9", "\x7f", "\\/", "\x01"};
  const std::string literals[] = {"true", "false", "null"};
  const std::string numbers[] = {"0", "-0", "7", "-12", "1.5", "2e3", "18446744073709551615", "99999999999999999999"};
  std::function<std::string(int)> text_of = [&](int depth) -> std::string {
    switch (depth > 3 ? pick(4) : pick(6)) {
      case 0: {
        std::string s = "\"";
        for (int i = pick(6); i > 0; --i) s += pieces[pick(std::size(pieces))];
        return s + "\"";
      }
      case 1:
        return numbers[pick(std::size(numbers))];
      case 2:
        return literals[pick(std::size(literals))];
      case 3:
        return " ";
      case 4: {
        std::string s = "[";
        for (int i = pick(4); i > 0; --i) s += text_of(depth + 1) + (i > 1 ? "," : "");
        return s + "]";
      }
      default: {
        std::string s = "{";
        for (int i = pick(4); i > 0; --i)
          s += "\"k" + std::to_string(pick(3)) + "\":" + text_of(depth + 1) + (i > 1 ? "," : "");
        return s + "}";
      }
    }
  };
  int read = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string text = text_of(0);
    for (int damage = n % 3 == 0 ? pick(3) : 0; damage > 0; --damage) {
      if (text.empty()) break;
      const auto at = static_cast<std::size_t>(pick(static_cast<int>(text.size())));
      switch (pick(3)) {
        case 0:
          text.erase(at, 1);
          break;
        case 1:
          text.insert(at, 1, "[]{}\",:1a \\"[pick(12)]);
          break;
        default:
          text.resize(at);
      }
    }
    const std::optional<Args> quick = read_plain_json(text, 512);
    if (!quick) continue;
    ++read;
    const std::optional<Args> expected = general(text);
    ASSERT_TRUE(expected) << text;
    ASSERT_TRUE(same(*quick, *expected)) << text;
  }
  EXPECT_GT(read, 2000);  // the texts reach the quick reader's own paths
}

}  // namespace
}  // namespace qv::framework
