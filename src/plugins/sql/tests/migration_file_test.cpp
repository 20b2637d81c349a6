// The cache database's migration is checksummed into every database: its text
// must never change by a byte, on disk or compiled in.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "plugins/sql/migration.h"

namespace qv::sql {
namespace {

// Lowercase hex of a 48-byte digest, so 96 digits. Both the GLib digest of the file and
// migration_checksum's output for the compiled-in text are compared with it.
constexpr const char* kSha384 =
    "a2aafd33467879895e6cb2f8a771e056ef05fc7b0f5ef620f14871ab14c6db912d23959ff31720344d89f7dd48e524af";

// Binary mode keeps every byte as stored. A file that cannot be opened reads as an empty string,
// not as an error.
std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string sha384_hex(const std::string& text) {
  // GLib allocates the string it returns, so it is copied into out before g_free releases it.
  gchar* hex =
      g_compute_checksum_for_data(G_CHECKSUM_SHA384, reinterpret_cast<const guchar*>(text.data()), text.size());
  std::string out(hex);
  g_free(hex);
  return out;
}

TEST(MigrationFile, IsExactToTheByte) {
  const std::string text = read_file(QV_CACHE_MIGRATION_1_FILE);
  EXPECT_EQ(text.size(), 1345u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 38);
  // An ASSERT, because front() and back() below are undefined on an empty string.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.front(), '\n');
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find_first_of("\r\t"), std::string::npos);
  EXPECT_EQ(text.find(" \n"), std::string::npos);
  EXPECT_EQ(sha384_hex(text), kSha384);
}

TEST(MigrationFile, IsCompiledInUnchanged) {
  EXPECT_EQ(std::string(cache_migration_1_sql()), read_file(QV_CACHE_MIGRATION_1_FILE));
}

TEST(MigrationFile, IsTheFirstCacheMigration) {
  const std::vector<Migration> list = cache_migrations();
  // Stops the test on a wrong length, as the indexing below would read past the end of a shorter
  // list.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].version, 1);
  EXPECT_EQ(list[0].description, "cache masters + outbox queue");
  EXPECT_EQ(list[0].kind, MigrationKind::Up);
  EXPECT_EQ(list[0].sql, cache_migration_1_sql());
}

TEST(MigrationFile, SecondMigrationIsCompiledInUnchanged) {
  const std::vector<Migration> list = cache_migrations();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].version, 2);
  EXPECT_EQ(list[1].sql, read_file(QV_CACHE_MIGRATION_2_FILE));
  EXPECT_EQ(list[2].version, 3);
  EXPECT_EQ(list[2].sql, read_file(QV_CACHE_MIGRATION_3_FILE));
}

TEST(MigrationFile, ChecksumIsTheRawSha384) {
  const std::vector<std::uint8_t> digest = migration_checksum(cache_migration_1_sql());
  ASSERT_EQ(digest.size(), 48u);
  std::ostringstream hex;
  // High four bits first: byte 0xa2 gives 'a' (10) and then '2', the first two digits of kSha384.
  for (std::uint8_t byte : digest) hex << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
  EXPECT_EQ(hex.str(), kSha384);
}

}  // namespace
}  // namespace qv::sql
