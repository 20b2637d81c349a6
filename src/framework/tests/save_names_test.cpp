/*
 * Checks the two helpers behind the save dialog: one turns an extension into a glob that ignores
 * case, the other completes a chosen file name.
 */
#include "framework/save_names.h"

#include <gtest/gtest.h>

namespace qv::framework {
namespace {

TEST(SaveNames, GlobMatchesTheExtensionInAnyCase) {
  EXPECT_EQ(extension_glob("pdf"), "*.[pP][dD][fF]");
  EXPECT_EQ(extension_glob("PDF"), "*.[pP][dD][fF]");
  EXPECT_EQ(extension_glob("7z"), "*.7[zZ]");
  // A star in the extension is put in brackets, so it matches only itself and not any text.
  EXPECT_EQ(extension_glob("a*b"), "*.[aA][*][bB]");
}

TEST(SaveNames, ExtensionIsAddedOnlyWhenTheNameHasNone) {
  // A dot counts only inside the last path part and not as its first character, so "u.d/invoice"
  // and ".hidden" still get ".pdf".
  struct Case {
    const char* path;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"/home/u/invoice", "pdf", "/home/u/invoice.pdf"},
      {"/home/u/invoice.pdf", "pdf", "/home/u/invoice.pdf"},
      {"/home/u/invoice.PDF", "pdf", "/home/u/invoice.PDF"},
      {"/home/u/backup.2025.zip", "zip", "/home/u/backup.2025.zip"},
      {"/home/u/notes.txt", "pdf", "/home/u/notes.txt"},
      {"/home/u.d/invoice", "pdf", "/home/u.d/invoice.pdf"},
      {"/home/u/.hidden", "pdf", "/home/u/.hidden.pdf"},
      {"/home/u/invoice", "", "/home/u/invoice"},
  };
  for (const auto& c : cases) EXPECT_EQ(with_extension(c.path, c.ext), c.expected) << c.path;
}

}  // namespace
}  // namespace qv::framework
