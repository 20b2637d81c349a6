// The SQL plugin: the page's access to local SQLite databases.
//
// Commands (all answered from worker threads, never on the caller's thread):
//   load    {db}                 opens "sqlite:<file name>" in the configuration folder,
//                                migrating it on the first load of the URL in this run
//   execute {db, query, values}  runs one statement; answers [rows changed, last row id]
//   execute_batch {db, query, rows}  runs one statement once per row of values, all
//                                rows in one transaction (all or nothing); answers
//                                [rows changed, last row id]
//   select  {db, query, values}  runs one statement; answers an array of row objects
//   close   {db?}                closes that database, or every one; answers true
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/plugin.h"
#include "plugins/sql/migration.h"

namespace qv::sql {

// The URL under which the web application opens the cache database.
inline constexpr std::string_view kCacheDatabaseUrl = "sqlite:quorvantix-cache.db";

// Where database files live: the folder that "sqlite:<file name>" is taken
// relative to. Called at every load; nullopt when no folder can be found.
using ConfigDirFn = std::function<std::optional<std::filesystem::path>()>;

// $XDG_CONFIG_HOME (else ~/.config) + "/com.quorvantix.desktop".
std::optional<std::filesystem::path> default_config_dir();

class SqlPluginBuilder {
 public:
  // Registers the ordered migration list of a database URL. It is applied at
  // the first load of that URL in this run, and only then.
  SqlPluginBuilder& add_migrations(std::string url, std::vector<Migration> migrations);

  // Connections per loaded database, each working on a thread of its own.
  SqlPluginBuilder& connections_per_database(int count);
  // The longest one statement may run before it is interrupted (30 s).
  SqlPluginBuilder& statement_time_limit(std::chrono::milliseconds limit);

  std::unique_ptr<framework::Plugin> build(ConfigDirFn config_dir = default_config_dir);

 private:
  std::map<std::string, std::vector<Migration>> migrations_;
  int connections_ = 4;
  std::chrono::milliseconds statement_limit_{30'000};
};

}  // namespace qv::sql
