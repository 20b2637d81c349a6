/*
 * Drives the file-system plugin through its command interface, as a page would, and checks the
 * answers together with what ends up on the disk. The fixture gives each test a temporary folder,
 * a grant store shared with the plugin and a switchable scope. A test adds a grant, sends a write
 * whose path travels percent-encoded in a header, then reads the file back. A separate table test
 * calls the decoder directly.
 */
#include "plugins/fs/fs_plugin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

namespace qv::plugins {
namespace {

namespace fs = std::filesystem;
using framework::Request;
using framework::Response;

class FsPluginTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the X characters of its argument, so the pattern must be a writable array;
  // folder_ copies the result before the array goes away. The scope reads scope_allows_ at each
  // call, so a test can flip it after the plugin is made.
  void SetUp() override {
    char pattern[] = "/tmp/qv-fs-test-XXXXXX";
    folder_ = mkdtemp(pattern);
    plugin_ = make_fs_plugin(grants_, [this](std::string_view id, std::string_view) {
      return scope_allows_ && (id == "plugin:fs|write_file" || id == "plugin:fs|write" || id == "plugin:fs|open");
    });
  }
  void TearDown() override {
    plugin_->shutdown();
    fs::remove_all(folder_);
  }

  Response run(const std::string& command, nlohmann::json args, std::map<std::string, std::string> headers = {},
               std::vector<std::uint8_t> body = {}) {
    Request r;
    r.command = command;
    r.args = std::move(args);
    r.headers = std::move(headers);
    r.body = std::move(body);
    r.window_label = "main";
    // The responder may run on another thread, so the promise carries the answer back and get()
    // blocks until it arrives. Capturing the local promise by reference relies on that wait. A
    // command that never answers would hang the test, and a second answer would make set_value
    // throw.
    std::promise<Response> answer;
    plugin_->invoke(std::move(r), [&](Response response) { answer.set_value(std::move(response)); });
    return answer.get_future().get();
  }

  Response write(const std::string& path, std::vector<std::uint8_t> body = {'P', 'D', 'F'}) {
    return run("write_file", nlohmann::json::object(), {{"path", encode(path)}}, std::move(body));
  }

  static std::string encode(const std::string& path) {
    std::string out;
    // The unsigned type matters: a negative char is not a valid argument for isalnum, and it would
    // print as more than two hex digits. Slashes are escaped too, so "/a b" becomes "%2Fa%20b".
    for (unsigned char c : path) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
        out += static_cast<char>(c);
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
      }
    }
    return out;
  }

  // A file that cannot be opened reads as an empty string, so comparing with expected non-empty
  // content also proves that the file exists.
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string folder_;
  // Declared before plugin_, which was given a reference to it: members are destroyed in reverse
  // order, so the grants outlive the plugin.
  SaveGrants grants_;
  bool scope_allows_ = true;
  std::unique_ptr<framework::Plugin> plugin_;
};

TEST_F(FsPluginTest, WritesAPathChosenInTheSaveDialogOnce) {
  std::string path = folder_ + "/invoice 1 ₹.pdf";
  grants_.add(path);
  Response first = write(path, {'%', 'P', 'D', 'F', 0, 255});
  ASSERT_TRUE(first.is_ok()) << first.error_text();
  // The explicit length of 6 keeps the NUL and the byte after it in the expected string; without
  // it the text would end at "%PDF".
  EXPECT_EQ(read(path), std::string("%PDF\0\xff", 6));

  Response second = write(path);
  ASSERT_FALSE(second.is_ok());
  EXPECT_EQ(second.error_text(),
            "forbidden path: " + path + " (a file can be written only once, to a path chosen in the save dialog)");
  EXPECT_EQ(read(path), std::string("%PDF\0\xff", 6));
}

// One grant is shared by the whole table, and the write at the end succeeds only if each refusal
// left it in place. The error texts tell the causes apart: a refusal by the scope lacks the
// explanation about the save dialog that a missing grant adds. The "/../" case names the same file
// in other words and is still refused, because grants match the exact text of a path.
TEST_F(FsPluginTest, RefusesWhatTheRulesDoNotAllow) {
  std::string chosen = folder_ + "/chosen.pdf";
  grants_.add(chosen);
  struct Case {
    const char* name;
    std::map<std::string, std::string> headers;
    bool scope;
    std::string error;
  } cases[] = {
      {"no path header", {}, true, "missing file path"},
      {"invalid escape", {{"path", "%zz"}}, true, "invalid file path"},
      {"truncated escape", {{"path", "abc%4"}}, true, "invalid file path"},
      {"nul byte", {{"path", encode(chosen) + "%00x"}}, true, "invalid file path"},
      {"bad options", {{"path", encode(chosen)}, {"options", "%7Bnot"}}, true, "invalid write options"},
      {"another path",
       {{"path", encode(folder_ + "/other.pdf")}},
       true,
       "forbidden path: " + folder_ +
           "/other.pdf (a file can be written only once, to a path chosen in the save dialog)"},
      {"a path beside it",
       {{"path", encode(chosen + "/../chosen.pdf")}},
       true,
       "forbidden path: " + chosen +
           "/../chosen.pdf (a file can be written only once, to a path chosen in the save dialog)"},
      {"out of scope", {{"path", encode(chosen)}}, false, "forbidden path: " + chosen},
  };
  for (auto& c : cases) {
    scope_allows_ = c.scope;
    Response r = run("write_file", nlohmann::json::object(), c.headers, {'x'});
    ASSERT_FALSE(r.is_ok()) << c.name;
    EXPECT_EQ(r.error_text(), c.error) << c.name;
  }
  EXPECT_FALSE(fs::exists(folder_ + "/other.pdf"));
  // None of the refusals used up the grant.
  scope_allows_ = true;
  EXPECT_TRUE(write(chosen).is_ok());
}

// The fixture's scope denies the commands in the loop, whereas it allows "open". The refusal of
// "open" therefore has to come from the plugin itself, and the file must not be created on the
// way.
TEST_F(FsPluginTest, OtherCommandsRefuseEveryPath) {
  fs::create_directories(folder_ + "/sub");
  std::ofstream(folder_ + "/sub/a.txt") << "secret";
  for (const char* command : {"read_file", "read_text_file", "read_dir", "exists", "mkdir", "read_text_file_lines"}) {
    Response r = run(command, {{"path", folder_ + "/sub/a.txt"}});
    ASSERT_FALSE(r.is_ok()) << command;
    EXPECT_EQ(r.error_text(), "forbidden path: " + folder_ + "/sub/a.txt") << command;
  }
  Response handle = run("open", {{"path", folder_ + "/new.txt"}});
  EXPECT_FALSE(handle.is_ok());
  EXPECT_FALSE(fs::exists(folder_ + "/new.txt"));
}

TEST_F(FsPluginTest, AnExistingFileIsReplacedWholeAndKeepsItsMode) {
  std::string path = folder_ + "/backup.zip";
  // The temporary stream closes at the end of the statement, so the old content is on file before
  // the plugin replaces it. It is longer than "new", so an overwrite without truncation would
  // leave a visible tail.
  std::ofstream(path) << "a much longer old content";
  chmod(path.c_str(), 0600);
  grants_.add(path);
  ASSERT_TRUE(write(path, {'n', 'e', 'w'}).is_ok());
  EXPECT_EQ(read(path), "new");
  struct stat st {};
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(FsPluginTest, AWriteIntoAMissingFolderFailsWithTheReason) {
  std::string path = folder_ + "/missing/x.pdf";
  grants_.add(path);
  Response r = write(path);
  ASSERT_FALSE(r.is_ok());
  EXPECT_EQ(r.error_text(), "failed to write " + path + ": No such file or directory");
}

TEST_F(FsPluginTest, LargeBodiesAreWrittenExactly) {
  std::string path = folder_ + "/big.bin";
  std::vector<std::uint8_t> body(20 * 1024 * 1024);
  // Multiplying by an odd number makes each run of 256 positions hold all byte values once: 7, 38,
  // 69 and so on, wrapping past 255. NUL, newline and high bytes are thus all covered.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i * 31 + 7);
  grants_.add(path);
  ASSERT_TRUE(write(path, body).is_ok());
  std::string back = read(path);
  // The sizes must match before the comparison below, which takes its length from body alone and
  // would otherwise read past a shorter string.
  ASSERT_EQ(back.size(), body.size());
  EXPECT_TRUE(std::equal(body.begin(), body.end(), back.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

TEST(PercentDecode, Table) {
  struct Case {
    const char* in;
    bool ok;
    const char* out;
  } cases[] = {{"%2Fhome%2Fu%2Fa%20b.pdf", true, "/home/u/a b.pdf"},
               {"plain", true, "plain"},
               {"%E2%82%B9", true, "\xE2\x82\xB9"},
               {"%", false, ""},
               {"%4", false, ""},
               {"%G0", false, ""},
               {"a%00b", false, ""}};
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(percent_decode(c.in, out), c.ok) << c.in;
    // The output is compared only on success, so the table makes no promise about what a failed
    // decode leaves in it.
    if (c.ok) EXPECT_EQ(out, c.out) << c.in;
  }
}

}  // namespace
}  // namespace qv::plugins
