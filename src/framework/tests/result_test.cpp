/*
 * Checks that a status or result carries either success or an error text, and that the text
 * survives conversion between the two types in both directions. Failure is a state of its own and
 * is not deduced from the text.
 */
#include "framework/result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::framework {
namespace {

Result<int> parse_digit(char c) {
  // Both returns rely on implicit conversion, from a failed Status and from a plain int.
  if (c < '0' || c > '9') return Status::error(std::string("not a digit: ") + c);
  return c - '0';
}

TEST(Result, CarriesAValueOrTheErrorTextAcrossConversions) {
  EXPECT_TRUE(Status::ok());
  EXPECT_EQ(Status::ok().error(), "");
  const Status failed = Status::error("disk full");
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error(), "disk full");

  Result<int> seven = parse_digit('7');
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven.value(), 7);
  EXPECT_EQ(seven.error(), "");
  EXPECT_TRUE(seven.status());

  Result<int> letter = parse_digit('x');
  EXPECT_FALSE(letter);
  EXPECT_EQ(letter.error(), "not a digit: x");
  EXPECT_EQ(letter.status().error(), "not a digit: x");
  EXPECT_EQ(Result<std::vector<int>>::error("none").error(), "none");
  // An empty error text is still a failure, not a success.
  EXPECT_FALSE(Status::error(""));
  EXPECT_FALSE(Result<int>(Status::error("")));
}

}  // namespace
}  // namespace qv::framework
