#include "plugins/sql/sql_plugin.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "plugins/sql/blocking_queue.h"
#include "plugins/sql/migrator.h"
#include "plugins/sql/pool.h"

namespace qv::sql {
namespace {

namespace fs = std::filesystem;
using framework::Plugin;
using framework::Request;
using framework::Responder;
using json = framework::Args;

constexpr std::string_view kScheme = "sqlite:";

std::string not_loaded(const std::string& url) { return "database " + url + " not loaded"; }

// The file name of "sqlite:<file name>", or nullopt for any other form. The
// name stays inside the configuration folder and names a plain database file:
// no separators, no "." or "..", no in-memory or URI name (which would not
// be a file at all, or a file elsewhere), and none of the companion files of
// another database (writing a database into a live write-ahead log or
// journal corrupts the database it belongs to).
std::optional<std::string> file_name_of(const std::string& url) {
  if (url.compare(0, kScheme.size(), kScheme) != 0) return std::nullopt;
  std::string name = url.substr(kScheme.size());
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
    return std::nullopt;
  }
  if (name.starts_with(":") || name.starts_with("file:")) return std::nullopt;
  for (std::string_view companion : {"-wal", "-shm", "-journal"}) {
    if (name.ends_with(companion)) return std::nullopt;
  }
  return name;
}

// Creates the folder and any missing parents, each with mode 0700.
std::string make_folder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  const fs::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder) {
    if (std::string error = make_folder(parent); !error.empty()) return error;
  }
  if (::mkdir(folder.c_str(), 0700) == 0) {
    ::chmod(folder.c_str(), 0700);  // exactly, whatever the umask took away
  } else if (errno != EEXIST) {
    return "unable to create the configuration folder " + folder.string() + ": " + std::strerror(errno);
  }
  if (!fs::is_directory(folder, ec)) {
    return "unable to create the configuration folder " + folder.string() + ": " + std::strerror(ENOTDIR);
  }
  return {};
}

// The cache database holds every queued voucher, so it and its write-ahead
// log and shared-memory index are readable by their owner only, whatever the
// umask. SQLite creates a new database with 0644 less the umask, and gives the
// log and the index the mode of their database: the database file is therefore
// made here, 0600, before SQLite first opens it. A file that an earlier version
// left open to others is narrowed at load, with the companions it has then.
constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateFolder = 0700;

// Failures read as SQLite's own failure to open would, with the system's reason.
std::string make_private_file(const fs::path& file) {
  const auto cannot_open = [&](int error) {
    return "error returned from database: (code: 14) unable to open database file " + file.string() + ": " +
           std::strerror(error);
  };
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateFile);
  if (fd < 0) return cannot_open(errno);
  const int changed = ::fchmod(fd, kPrivateFile);
  const int error = errno;
  ::close(fd);
  if (changed != 0) return cannot_open(error);
  return {};
}

// Takes group and other access away from a regular file or folder of ours;
// what is missing, or not a plain file or folder, is left as it is.
void narrow(const fs::path& path, mode_t mode) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return;
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return;
  if ((info.st_mode & 0077) != 0) ::chmod(path.c_str(), mode);
}

void keep_private(const fs::path& folder, const fs::path& file) {
  narrow(folder, kPrivateFolder);
  for (const char* companion : {"", "-wal", "-shm", "-journal"}) {
    narrow(fs::path(file.string() + companion), kPrivateFile);
  }
}

// Whether the file is still to be made into a database: it is missing, or it
// is empty (a start that ended between creating the file and setting it up).
// A file that holds anything of a database, in either journal mode, is never empty.
bool holds_no_database(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (!fs::exists(status)) return true;
  if (!fs::is_regular_file(status)) return false;
  const std::uintmax_t size = fs::file_size(file, ec);
  return !ec && size == 0;
}

const std::string* string_arg(const json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end() || !found->is_string()) return nullptr;
  return &found->get_ref<const std::string&>();
}

std::string invalid_arg(const char* name, const char* expected) {
  return std::string("invalid argument ") + name + ": expected " + expected;
}

class SqlPlugin final : public Plugin {
 public:
  SqlPlugin(std::map<std::string, std::vector<Migration>> migrations, int connections, ConfigDirFn config_dir,
            std::chrono::milliseconds statement_limit)
      : registry_(std::move(migrations)),
        connections_(connections < 1 ? 1 : connections),
        statement_limit_(statement_limit),
        config_dir_(std::move(config_dir)),
        control_thread_([this] {
          while (auto job = control_.pop()) (*job)();
        }) {}

  ~SqlPlugin() override { shutdown(); }

  std::string name() const override { return "sql"; }

  bool defines(const std::string& command) const override {
    return command == "load" || command == "execute" || command == "execute_batch" || command == "select" ||
           command == "close";
  }

  void invoke(Request request, Responder respond) override {
    if (!request.args.is_object() && !request.args.is_null()) {
      later(std::move(respond), Response::error("invalid arguments: expected an object"));
      return;
    }
    json args = request.args.is_object() ? std::move(request.args) : json::object();
    const std::string& command = request.command;

    if (command == "execute" || command == "select" || command == "execute_batch") {
      run_statement(command, args, std::move(respond));
    } else if (command == "load") {
      const std::string* db = string_arg(args, "db");
      if (db == nullptr) return later(std::move(respond), Response::error(invalid_arg("db", "a string")));
      on_control(std::move(respond), [this, url = *db] { return load(url); });
    } else if (command == "close") {
      auto db = args.find("db");
      if (db != args.end() && !db->is_null() && !db->is_string()) {
        return later(std::move(respond), Response::error(invalid_arg("db", "a string")));
      }
      std::optional<std::string> url;
      if (db != args.end() && db->is_string()) url = db->get<std::string>();
      on_control(std::move(respond), [this, url] { return close(url); });
    } else {
      later(std::move(respond), Response::error("Command plugin:sql|" + command + " not found"));
    }
  }

  // Quit must end the process in a bounded time, whatever the page has
  // running or queued: statements are interrupted, queued work is answered
  // with an error, then the threads are joined and the files closed.
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      if (shut_down_) return;
      shut_down_ = true;
    }
    std::map<std::string, std::shared_ptr<Pool>> pools;
    {
      std::lock_guard lock(mutex_);
      pools.swap(pools_);
    }
    for (auto& [url, pool] : pools) pool->abort();
    control_.close();
    if (control_thread_.joinable()) control_thread_.join();
    // A load that finished while the pools were being stopped.
    {
      std::lock_guard lock(mutex_);
      pools.swap(pools_);
    }
    for (auto& [url, pool] : pools) pool->abort();
  }

 private:
  // Runs `work` on the control thread (loads and closes, one at a time) and
  // answers with its result.
  template <typename Work>
  void on_control(Responder respond, Work work) {
    auto shared = std::make_shared<Responder>(std::move(respond));
    const bool queued = control_.push([shared, work = std::move(work)]() mutable { answer(*shared, work); });
    if (!queued) (*shared)(Response::error("the SQL plugin has shut down"));
  }

  // Answers from the control thread rather than inside invoke.
  void later(Responder respond, Response response) {
    on_control(std::move(respond), [response = std::move(response)] { return response; });
  }

  template <typename Work>
  static void answer(const Responder& respond, Work& work) {
    respond(outcome(work));
  }

  // The work's response, or its failure as an error response.
  template <typename Work>
  static Response outcome(Work& work) {
    try {
      return work();
    } catch (const std::bad_alloc&) {
      return Response::error("out of memory");
    } catch (const std::exception& e) {
      return Response::error(e.what());
    } catch (...) {
      return Response::error("the command failed");
    }
  }

  std::shared_ptr<Pool> find_pool(const std::string& url) {
    std::lock_guard lock(mutex_);
    auto found = pools_.find(url);
    return found == pools_.end() ? nullptr : found->second;
  }

  // execute and select take `values`, one array; execute_batch takes `rows`,
  // an array of such arrays (each row's shape is checked on the connection,
  // where the statement's parameter count is known).
  void run_statement(const std::string& command, json& args, Responder respond) {
    const std::string* db = string_arg(args, "db");
    if (db == nullptr) return later(std::move(respond), Response::error(invalid_arg("db", "a string")));
    const std::string* query = string_arg(args, "query");
    if (query == nullptr) return later(std::move(respond), Response::error(invalid_arg("query", "a string")));
    const bool batch = command == "execute_batch";
    json values = json::array();
    if (batch) {
      auto found = args.find("rows");
      if (found == args.end() || !found->is_array()) {
        return later(std::move(respond), Response::error(invalid_arg("rows", "an array of arrays")));
      }
      values = std::move(*found);
    } else if (auto found = args.find("values"); found != args.end() && !found->is_null()) {
      if (!found->is_array()) return later(std::move(respond), Response::error(invalid_arg("values", "an array")));
      values = std::move(*found);
    }

    enum class Kind { Execute, Select, Batch };
    const Kind kind = batch ? Kind::Batch : command == "select" ? Kind::Select : Kind::Execute;
    auto shared = std::make_shared<Responder>(std::move(respond));
    // Held by pointer: the task may be handed to a pool twice (below), and a
    // batch's values are too many to copy on the way.
    auto held = std::make_shared<const json>(std::move(values));
    auto task = [shared, kind, query = *query, held](Connection& connection) -> Pool::Answer {
      const json& values = *held;
      auto work = [&] {
        switch (kind) {
          case Kind::Select:
            return connection.select(query, values);
          case Kind::Batch:
            return connection.execute_batch(query, values);
          case Kind::Execute:
            break;
        }
        return connection.execute(query, values);
      };
      return [shared, response = outcome(work)]() mutable { (*shared)(std::move(response)); };
    };
    // A pool replaced by a new load of the same URL refuses tasks once closed:
    // look again and use the new one.
    std::shared_ptr<Pool> tried;
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::shared_ptr<Pool> pool = find_pool(*db);
      if (pool == nullptr || pool == tried) break;
      if (pool->submit(task)) return;
      tried = std::move(pool);
    }
    const bool queued = control_.push([shared, url = *db] { (*shared)(Response::error(not_loaded(url))); });
    if (!queued) (*shared)(Response::error(not_loaded(*db)));
  }

  Response load(const std::string& url) {
    const std::optional<std::string> file_name = file_name_of(url);
    if (!file_name) return Response::error("invalid connection url: " + url);

    const std::optional<fs::path> folder = config_dir_ ? config_dir_() : std::nullopt;
    if (!folder || folder->empty()) return Response::error("the configuration folder could not be found");
    if (std::string error = make_folder(*folder); !error.empty()) return Response::error(error);

    const fs::path file = *folder / *file_name;
    std::string error;
    if (holds_no_database(file)) {
      if (error = make_private_file(file); !error.empty()) return Response::error(error);
      if (!Connection::create(file, error)) return Response::error(error);
    }
    keep_private(*folder, file);
    std::shared_ptr<Pool> pool = Pool::open(file, connections_, error, statement_limit_);
    if (!pool) return Response::error(error);

    // The list is used once per run, also when migrating fails.
    if (auto registered = registry_.find(url); registered != registry_.end()) {
      const std::vector<Migration> migrations = std::move(registered->second);
      registry_.erase(registered);
      std::promise<std::string> migrated;
      std::future<std::string> result = migrated.get_future();
      auto task = [&migrations, promise = std::make_shared<std::promise<std::string>>(std::move(migrated))](
                      Connection& connection) -> Pool::Answer {
        try {
          promise->set_value(migrate(connection, migrations));
        } catch (const std::exception& e) {
          promise->set_value(e.what());
        }
        return {};
      };
      if (!pool->submit(task)) return Response::error("the database was closed while migrating");
      if (std::string migration_error = result.get(); !migration_error.empty()) {
        pool->close();
        return Response::error(migration_error);
      }
    }

    std::shared_ptr<Pool> replaced;
    {
      std::lock_guard lock(mutex_);
      std::shared_ptr<Pool>& slot = pools_[url];
      replaced = std::exchange(slot, pool);
    }
    if (replaced) replaced->close();
    return Response::ok(url);
  }

  Response close(const std::optional<std::string>& url) {
    std::vector<std::shared_ptr<Pool>> closing;
    {
      std::lock_guard lock(mutex_);
      if (url) {
        auto found = pools_.find(*url);
        if (found == pools_.end()) return Response::error(not_loaded(*url));
        closing.push_back(std::move(found->second));
        pools_.erase(found);
      } else {
        for (auto& [name, pool] : pools_) closing.push_back(std::move(pool));
        pools_.clear();
      }
    }
    for (auto& pool : closing) pool->close();
    return Response::ok(true);
  }

  // Touched only on the control thread.
  std::map<std::string, std::vector<Migration>> registry_;
  const int connections_;
  const std::chrono::milliseconds statement_limit_;
  const ConfigDirFn config_dir_;

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Pool>> pools_;
  bool shut_down_ = false;

  BlockingQueue<std::function<void()>> control_;
  std::thread control_thread_;  // last: starts once everything above exists
};

}  // namespace

std::optional<fs::path> default_config_dir() {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    std::string home_dir = home != nullptr ? home : "";
    if (home_dir.empty()) {
      struct passwd entry {};
      struct passwd* found = nullptr;
      std::vector<char> buffer(16384);
      if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
          found->pw_dir != nullptr) {
        home_dir = found->pw_dir;
      }
    }
    if (home_dir.empty()) return std::nullopt;
    base = fs::path(home_dir) / ".config";
  }
  return base / "com.quorvantix.desktop";
}

SqlPluginBuilder& SqlPluginBuilder::add_migrations(std::string url, std::vector<Migration> migrations) {
  migrations_[std::move(url)] = std::move(migrations);
  return *this;
}

SqlPluginBuilder& SqlPluginBuilder::statement_time_limit(std::chrono::milliseconds limit) {
  statement_limit_ = limit;
  return *this;
}

SqlPluginBuilder& SqlPluginBuilder::connections_per_database(int count) {
  connections_ = count;
  return *this;
}

std::unique_ptr<framework::Plugin> SqlPluginBuilder::build(ConfigDirFn config_dir) {
  return std::make_unique<SqlPlugin>(std::move(migrations_), connections_, std::move(config_dir), statement_limit_);
}

}  // namespace qv::sql
