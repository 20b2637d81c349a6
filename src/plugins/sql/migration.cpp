/*
 * Pairs each embedded script with its version number and hashes script text through GLib; the hash
 * covers the exact bytes, so even a changed space in a script gives another checksum.
 */
#include "plugins/sql/migration.h"

#include <glib.h>

namespace qv::sql {

std::vector<Migration> cache_migrations() {
  return {Migration{1, "cache masters + outbox queue", std::string(cache_migration_1_sql()), MigrationKind::Up},
          Migration{2, "outbox server origin", std::string(cache_migration_2_sql()), MigrationKind::Up},
          Migration{3, "outbox user", std::string(cache_migration_3_sql()), MigrationKind::Up}};
}

std::vector<std::uint8_t> migration_checksum(std::string_view sql) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA384);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(sql.data()), static_cast<gssize>(sql.size()));
  std::vector<std::uint8_t> digest(48);
  // Goes in as the room in the buffer and comes back as the bytes written.
  gsize length = digest.size();
  g_checksum_get_digest(checksum, digest.data(), &length);
  g_checksum_free(checksum);
  digest.resize(length);
  return digest;
}

}  // namespace qv::sql
