/*
 * Checks how a packed asset table is searched, unpacked and served, and how a request address
 * becomes a table path. Serving tests compare the body of serve_asset with bytes unpacked from the
 * same fixture table, so the contents themselves are settled separately, by the folder mirror and
 * by literal texts. One parameterized test runs over two lists of cases, ordinary requests and bad
 * ones. Damaged data comes from a table built by hand inside its test. No test changes shared
 * state, so they can run in any order.
 */
#include "context/assets.h"

#include "mirror.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qv::assets {
// Both tables are defined in another translation unit, so the namespace and names here have to
// match it or the test does not link. The second table has no "/index.html", which is what lets
// the last fallback fail.
const qv::context::AssetTable& context_fixture_assets();
const qv::context::AssetTable& context_fixture_no_index_assets();
}  // namespace qv::assets

namespace qv::context {
namespace {

// Copies the full range instead of reading a C string, so a NUL byte in a body neither ends nor
// shortens the comparison.
std::string text(const std::vector<std::uint8_t>& body) { return std::string(body.begin(), body.end()); }

// Gives the expected body for a table path. It uses EXPECT because ASSERT returns from a void
// function only; after a failure it returns a marker text, since an empty string would pass for
// the true body of "/empty.txt".
std::string fixture(std::string_view path) {
  std::vector<std::uint8_t> out;
  const AssetEntry* e = qv::assets::context_fixture_assets().find(path);
  EXPECT_NE(e, nullptr) << path;
  // The null test has to stay first, as the unpacking dereferences the entry. A failed unpack is
  // not reported here; it shows when the marker differs from the served body.
  if (e == nullptr || !unpack_asset(*e, out)) return "<missing " + std::string(path) + ">";
  return text(out);
}

// The order is by byte value: "/LICENSE" comes before "/about.html" because "L" is 0x4C and "a" is
// 0x61, the blank in "a b.js" sorts before the "p" of "app.js", and the 0xC3 that starts the last
// script name sorts after every ASCII letter.
TEST(AssetTable, HoldsEveryFileOfTheFolderSortedByPath) {
  const AssetTable& table = qv::assets::context_fixture_assets();
  std::vector<std::string> paths;
  for (const auto& e : table) paths.emplace_back(e.path);
  const std::vector<std::string> expected{
      "/LICENSE",         "/about.html",       "/assets/a b.js",      "/assets/app.js", "/assets/font.woff2",
      "/assets/logo.dat", "/assets/style.css", "/assets/\xC3\xBC.js", "/data.json",     "/docs/index.html",
      "/empty.txt",       "/favicon.ico",      "/icon.svg",           "/index.html"};
  // Comparing whole vectors catches a missing, extra or repeated file as well as a wrong order.
  EXPECT_EQ(paths, expected);
  // Lookup is exact on the path text.
  EXPECT_NE(table.find("/index.html"), nullptr);
  // A key has its leading slash, keeps its case and has no trailing slash. Requests such as
  // "/assets/app.js/" are served all the same, so the trimming must happen before the lookup.
  EXPECT_EQ(table.find("index.html"), nullptr);
  EXPECT_EQ(table.find("/INDEX.HTML"), nullptr);
  EXPECT_EQ(table.find("/index.html/"), nullptr);
}

// The path list above would still match if a file's contents were wrong; this test holds the table
// against the folder itself.
TEST(AssetTable, MirrorsTheFolderByteForByte) {
  expect_table_mirrors_folder(qv::assets::context_fixture_assets(), QV_FIXTURE_DIR);
}

// The recorded size is the length after unpacking, here 20 bytes with the final newline, not the
// length of the stored data.
TEST(AssetTable, StoresBrotliCompressedBytes) {
  const AssetEntry* e = qv::assets::context_fixture_assets().find("/assets/app.js");
  // Stops the test on a missing entry, because the lines below dereference it.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->unpacked_size, std::string("console.log(\"app\");\n").size());
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(unpack_asset(*e, out));
  EXPECT_EQ(text(out), "console.log(\"app\");\n");
}

// One request with its expected answer. The type is stated apart from the served path because the
// two can disagree: "/assets/missing.js" gets the start page's bytes but keeps "text/javascript".
struct ServeCase {
  std::string request;
  std::string served;  // the table path whose bytes form the body
  std::string content_type;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ServeCase. Without it a failing case would be printed as raw bytes instead of its request.
void PrintTo(const ServeCase& c, std::ostream* os) { *os << '"' << c.request << '"'; }

class Serving : public testing::TestWithParam<ServeCase> {};

// Status 200 is expected for fallbacks too: with a start page in the table, an unknown path is not
// reported as missing.
TEST_P(Serving, AnswersFromTheTable) {
  const ServeCase& c = GetParam();
  const AssetResponse r = serve_asset(qv::assets::context_fixture_assets(), c.request);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(text(r.body), fixture(c.served));
  EXPECT_EQ(r.content_type, c.content_type);
  // The comparison is exact, so an added header or a changed order fails as well.
  const std::vector<std::pair<std::string, std::string>> headers{
      {"Content-Type", c.content_type}, {"Access-Control-Allow-Origin", "quorvantix://localhost"}};
  EXPECT_EQ(r.headers, headers);
}

INSTANTIATE_TEST_SUITE_P(
    Lookup, Serving,
    testing::Values(
        // The start page, however it is asked for.
        ServeCase{"quorvantix://localhost", "/index.html", "text/html"},
        ServeCase{"quorvantix://localhost/", "/index.html", "text/html"},
        ServeCase{"quorvantix://localhost/index.html", "/index.html", "text/html"},
        ServeCase{"/", "/index.html", "text/html"}, ServeCase{"", "/index.html", "text/html"},
        ServeCase{"quorvantix://localhost/index.html?x=1#top", "/index.html", "text/html"},
        ServeCase{"quorvantix://localhost/#/app/vouchers?y", "/index.html", "text/html"},
        ServeCase{"quorvantix://localhost/?a=b/c", "/index.html", "text/html"},
        // Assets, unpacked, typed by extension.
        ServeCase{"quorvantix://localhost/assets/app.js", "/assets/app.js", "text/javascript"},
        ServeCase{"quorvantix://localhost/assets/app.js?v=2#x", "/assets/app.js", "text/javascript"},
        ServeCase{"quorvantix://localhost/assets/app.js/", "/assets/app.js", "text/javascript"},
        ServeCase{"quorvantix://localhost/assets/style.css", "/assets/style.css", "text/css"},
        ServeCase{"/data.json", "/data.json", "application/json"},
        ServeCase{"/favicon.ico", "/favicon.ico", "image/vnd.microsoft.icon"},
        ServeCase{"/icon.svg", "/icon.svg", "image/svg+xml"}, ServeCase{"/empty.txt", "/empty.txt", "text/plain"},
        ServeCase{"/LICENSE", "/LICENSE", "text/html"},
        // Signature before extension.
        ServeCase{"/assets/font.woff2", "/assets/font.woff2", "application/font-woff"},
        ServeCase{"/assets/logo.dat", "/assets/logo.dat", "image/png"},
        // Percent-decoding.
        ServeCase{"/assets/a%20b.js", "/assets/a b.js", "text/javascript"},
        ServeCase{"/assets/a b.js", "/assets/a b.js", "text/javascript"},
        ServeCase{"/assets/%C3%BC.js", "/assets/\xC3\xBC.js", "text/javascript"},
        ServeCase{"/%61bout.html", "/about.html", "text/html"},
        // The fallbacks: path + ".html", path + "/index.html", then the start page.
        ServeCase{"/about", "/about.html", "text/html"}, ServeCase{"/about/", "/about.html", "text/html"},
        ServeCase{"/docs", "/docs/index.html", "text/html"}, ServeCase{"/docs/", "/docs/index.html", "text/html"},
        ServeCase{"/app/vouchers", "/index.html", "text/html"}, ServeCase{"/assets/", "/index.html", "text/html"},
        ServeCase{"//", "/index.html", "text/html"},
        // The type follows the asked path, not the fallback's.
        ServeCase{"/assets/missing.js", "/index.html", "text/javascript"},
        ServeCase{"/assets/missing.css?x", "/index.html", "text/css"}));

// Bad paths never leave the table: they end on the start page.
INSTANTIATE_TEST_SUITE_P(
    BadInput, Serving,
    testing::Values(ServeCase{"/../index.html", "/index.html", "text/html"},
                    ServeCase{"/assets/../../etc/passwd", "/index.html", "text/html"},
                    ServeCase{"/%2e%2e/%2e%2e/etc/passwd", "/index.html", "text/html"},
                    ServeCase{"/..%2f..%2fetc%2fhostname", "/index.html", "text/html"},
                    ServeCase{"/etc/hostname", "/index.html", "text/html"},
                    ServeCase{"/proc/self/environ", "/index.html", "text/html"},
                    // A NUL does not end the path early.
                    ServeCase{"/assets/app.js%00", "/index.html", "text/html"},
                    ServeCase{"/assets/app.js%00.css", "/index.html", "text/css"},
                    ServeCase{"/%00", "/index.html", "text/html"},
                    // Invalid escapes stay as they are; invalid UTF-8 is replaced.
                    ServeCase{"/%zz", "/index.html", "text/html"}, ServeCase{"/%", "/index.html", "text/html"},
                    ServeCase{"/%4", "/index.html", "text/html"},
                    ServeCase{"/assets/%FF%FE.js", "/index.html", "text/javascript"},
                    ServeCase{"/assets/%C3.js", "/index.html", "text/javascript"},
                    // Another origin's address is only a strange path here.
                    ServeCase{"quorvantix://elsewhere/assets/app.js", "/index.html", "text/javascript"},
                    ServeCase{"quorvantix://localhostevil/assets/app.js", "/index.html", "text/javascript"},
                    ServeCase{"https://example.com/index.html", "/index.html", "text/html"}));

// The path has 1,053,577 characters, and none of its closing percent signs begins a valid escape.
// This plain test shares the fixture's name without a clash, as the parameterized ones are
// registered under a prefix, such as "Lookup/Serving".
TEST(Serving, HugePathEndsOnTheStartPage) {
  const std::string request = "/" + std::string(1 << 20, 'a') + std::string(5000, '%');
  const AssetResponse r = serve_asset(qv::assets::context_fixture_assets(), request);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(text(r.body), fixture("/index.html"));
}

// With no start page the fallbacks run out, and the answer is a 500 with a plain text message.
// Unlike a successful answer it carries no "Access-Control-Allow-Origin" header.
TEST(Serving, WithoutAStartPageAnUnknownPathIsAnError) {
  const AssetTable& table = qv::assets::context_fixture_no_index_assets();
  const AssetResponse missing = serve_asset(table, "quorvantix://localhost/");
  EXPECT_EQ(missing.status, 500);
  EXPECT_EQ(missing.content_type, "text/plain");
  EXPECT_FALSE(missing.body.empty());
  // The extra parentheses are needed because the preprocessor would split the macro argument at
  // the commas inside the braces.
  EXPECT_EQ(missing.headers, (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "text/plain"}}));

  // The same table still serves a path it holds, so the error belongs to the request and not to
  // the table.
  const AssetResponse found = serve_asset(table, "quorvantix://localhost/app.js");
  EXPECT_EQ(found.status, 200);
  EXPECT_EQ(text(found.body), "console.log(\"lonely\");\n");
}

TEST(Serving, ACorruptEntryIsAnErrorNotACrash) {
  std::vector<std::uint8_t> packed(BrotliEncoderMaxCompressedSize(5));
  // Holds the capacity on the way into the encoder and the number of bytes written on the way out.
  // The entries below must use it, not packed.size(), which stays at the upper bound.
  std::size_t size = packed.size();
  const std::uint8_t plain[] = {'h', 'e', 'l', 'l', 'o'};
  ASSERT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, 5, plain, &size, packed.data()));
  const std::uint8_t garbage[] = {0xFF, 0x00, 0x12, 0x34};
  // The last number is the recorded unpacked size. "hello" has 5 bytes, so 4 is too small, 50 is
  // too large and 5 is right. The data pointers refer to local buffers that must outlive the
  // table.
  const AssetEntry entries[] = {
      {"/index.html", garbage, sizeof garbage, 100},
      {"/short.js", packed.data(), size, 4},  // the recorded size does not match
      {"/long.js", packed.data(), size, 50},
      {"/ok.js", packed.data(), size, 5},
  };
  const AssetTable table(entries);
  // "/" leads to the "/index.html" entry, whose data is not what its recorded size promises.
  for (const char* request : {"/", "/short.js", "/long.js"}) {
    const AssetResponse r = serve_asset(table, request);
    EXPECT_EQ(r.status, 500) << request;
    EXPECT_EQ(r.content_type, "text/plain") << request;
  }
  // These are the same packed bytes as in the two failing scripts, so only the recorded size made
  // the difference.
  const AssetResponse ok = serve_asset(table, "/ok.js");
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(text(ok.body), "hello");
}

// The order of steps matters. "/a/b/?q#f" first loses its query and fragment, then its outer
// slashes, and is decoded last. Decoding earlier would cut "a%3Fb" at its question mark and trim
// the slash from "a%2F". An empty path becomes "index.html".
TEST(RequestPath, CutsTrimsAndDecodes) {
  EXPECT_EQ(request_path("quorvantix://localhost"), "index.html");
  EXPECT_EQ(request_path("quorvantix://localhost/?q"), "index.html");
  EXPECT_EQ(request_path("quorvantix://localhost/a/b/?q#f"), "a/b");
  EXPECT_EQ(request_path("quorvantix://localhost/a%3Fb"), "a?b");  // an encoded "?" is part of the path
  EXPECT_EQ(request_path("quorvantix://localhost/a%2F"), "a/");    // decoded after trimming
}

// An incomplete but well-begun sequence gives one replacement character, so "%E2%82" yields one. A
// byte that cannot continue the sequence is judged by itself: in "%ED%A0%80" the A0 may not follow
// ED, so each of the three bytes is replaced. In "%%41" the first percent sign has no two hex
// digits after it and stays.
TEST(PercentDecode, DecodesUtf8AndReplacesInvalidSequences) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases{
      {"plain", "plain"},
      {"a%20b", "a b"},
      {"%41%42", "AB"},
      {"%c3%bc", "\xC3\xBC"},
      {"%E2%82%B9", "\xE2\x82\xB9"},  // the rupee sign
      {"%zz", "%zz"},
      {"%", "%"},
      {"%4", "%4"},
      {"%%41", "%A"},
      {"%00", std::string(1, '\0')},
      {"%FF", fffd},
      {"%C3", fffd},
      {"%C3x", fffd + "x"},
      {"%E2%82", fffd},
      {"%C0%AF", fffd + fffd},                      // overlong form
      {"%ED%A0%80", fffd + fffd + fffd},            // a surrogate
      {"%F4%90%80%80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xFF raw", fffd + " raw"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percent_decode(in), out) << in;
}

}  // namespace
}  // namespace qv::context
