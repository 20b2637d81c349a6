// Schema migrations as the SQL plugin receives them, and the cache database's list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::sql {

enum class MigrationKind { Up, Down };

struct Migration {
  std::int64_t version = 0;
  std::string description;
  std::string sql;  // applied as one script
  MigrationKind kind = MigrationKind::Up;
};

// The text of src/migrations/001-cache-masters-outbox.sql, embedded at build time.
std::string_view cache_migration_1_sql();

// The text of src/migrations/002-outbox-origin-claim.sql, embedded at build time.
std::string_view cache_migration_2_sql();

// The text of src/migrations/003-outbox-user.sql, embedded at build time.
std::string_view cache_migration_3_sql();

// The cache database's ordered migration list.
std::vector<Migration> cache_migrations();

// SHA-384 of a migration's text: the 48-byte checksum kept in _schema_migrations.
std::vector<std::uint8_t> migration_checksum(std::string_view sql);

}  // namespace qv::sql
