// Brings a database up to the migration list, keeping its bookkeeping in
// _schema_migrations (version, description, installed_on, success, checksum,
// execution_time).
#pragma once

#include <string>
#include <vector>

#include "plugins/sql/connection.h"
#include "plugins/sql/migration.h"

namespace qv::sql {

// Empty on success, else the migration error. A migration that fails leaves
// nothing behind: its script and its bookkeeping row share one transaction.
std::string migrate(Connection& connection, const std::vector<Migration>& migrations);

}  // namespace qv::sql
