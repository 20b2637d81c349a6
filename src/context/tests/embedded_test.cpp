// The table compiled from the built web application.
#include "context/assets.h"

#include "mirror.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace qv::context {
namespace {

TEST(EmbeddedAssets, ServesTheStartPage) {
  const AssetTable& table = embedded_assets();
  // Stops here when there is no start page, as the checks below all read it.
  ASSERT_NE(table.find("/index.html"), nullptr) << "the web application was not built into the table";
  const AssetResponse r = serve_asset(table, "quorvantix://localhost/");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "text/html");
  const std::string page(r.body.begin(), r.body.end());
  EXPECT_NE(page.find("<div id=\"root\">"), std::string::npos);

  // Every script and style sheet the start page names is in the table.
  const std::regex ref(R"re((?:src|href)="(?:\.)?(/assets/[^"]+)")re");
  // The captured group leaves out a leading dot, so "./assets/x.js" is looked up as
  // "/assets/x.js". The counter goes up once for each match.
  int refs = 0;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), ref); it != std::sregex_iterator(); ++it, ++refs) {
    EXPECT_NE(table.find((*it)[1].str()), nullptr) << (*it)[1].str();
  }
  // Without this the test would pass on a page where the pattern matches nothing, because the loop
  // body would never run.
  EXPECT_GT(refs, 0);
}

TEST(EmbeddedAssets, MirrorTheBuiltWebApplication) {
  SCOPED_TRACE("a difference means dist/ changed after the table was made: build again");
  expect_table_mirrors_folder(embedded_assets(), QV_DIST_DIR);
}

TEST(EmbeddedAssets, EveryEntryUnpacksAndHasItsType) {
  for (const AssetEntry& e : embedded_assets()) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(unpack_asset(e, bytes)) << e.path;
    const std::string path(e.path);
    // The path is appended without escaping, so a name holding "?", "#" or a percent escape would
    // be read as a different request.
    const AssetResponse r = serve_asset(embedded_assets(), "quorvantix://localhost" + path);
    EXPECT_EQ(r.status, 200) << path;
    // Stays empty for other extensions, whose type is then not compared; unpacking and status are
    // still checked.
    std::string expected;
    if (path.ends_with(".html")) expected = "text/html";
    if (path.ends_with(".js")) expected = "text/javascript";
    if (path.ends_with(".css")) expected = "text/css";
    if (path.ends_with(".woff2")) expected = "application/font-woff";
    if (!expected.empty()) {
      EXPECT_EQ(r.content_type, expected) << path;
    }
  }
}

}  // namespace
}  // namespace qv::context
