/*
 * Writes whole files for the page and refuses every other file command. A write_file request
 * carries its path and options percent-encoded in headers and the file's bytes as the body. It
 * must pass the scope check and then take a grant for the path, after which a worker thread does
 * the writing and sends the answer. shutdown joins those threads.
 */
#include "plugins/fs/fs_plugin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace qv::plugins {
namespace {

using framework::Response;
using Json = nlohmann::json;

// Laid out by hand: packed names read better than one to a line.
// clang-format off
const std::set<std::string> kCommands = {
    "copy_file", "create", "exists", "fstat", "ftruncate", "lstat", "mkdir", "open", "read", "read_dir",
    "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "remove", "rename",
    "seek", "size", "stat", "truncate", "unwatch", "watch", "write", "write_file", "write_text_file"};
// clang-format on

class FsPlugin final : public framework::Plugin {
 public:
  FsPlugin(SaveGrants& grants, PathScope scope) : grants_(grants), scope_(std::move(scope)) {}
  ~FsPlugin() override { shutdown(); }

  std::string name() const override { return "fs"; }
  bool defines(const std::string& c) const override { return kCommands.count(c) != 0; }

  void invoke(framework::Request r, framework::Responder respond) override {
    const std::string id = "plugin:fs|" + r.command;
    // The commands in this branch all end in an error; the scope only decides which wording the
    // page gets.
    if (r.command != "write_file") {
      std::string path = r.args.value("path", Json()).is_string() ? r.args["path"].get<std::string>() : "";
      if (scope_(id, path)) {
        // Handles and the other file operations are not offered.
        return respond(Response::error("forbidden path: " + path +
                                       " (only files chosen in the save dialog "
                                       "can be written)"));
      }
      return respond(Response::error("forbidden path: " + path));
    }

    auto header = r.headers.find("path");
    if (header == r.headers.end()) return respond(Response::error("missing file path"));
    std::string path;
    if (!percent_decode(header->second, path) || path.empty()) {
      return respond(Response::error("invalid file path"));
    }
    if (auto options = r.headers.find("options"); options != r.headers.end()) {
      std::string text;
      // Parsing runs with exceptions off, so bad JSON yields a discarded value. A header that
      // cannot be decoded is given the same value, and one test covers both.
      Json parsed =
          percent_decode(options->second, text) ? Json::parse(text, nullptr, false) : Json(Json::value_t::discarded);
      if (parsed.is_discarded() || !(parsed.is_object() || parsed.is_null())) {
        return respond(Response::error("invalid write options"));
      }
    }
    if (!scope_(id, path)) return respond(Response::error("forbidden path: " + path));
    // Taken last, so a request that is malformed or out of scope is refused before it touches the
    // grants. Nothing here gives the grant back if the write then fails.
    if (!grants_.take(path)) {
      return respond(Response::error("forbidden path: " + path +
                                     " (a file can be written only once, to a path chosen in the save dialog)"));
    }

    std::lock_guard lock(mutex_);
    // The thread owns its path, body and responder and does not use the plugin's members. Note
    // that respond is called on this thread, not on the one that called invoke.
    workers_.emplace_back([path, body = std::move(r.body), respond]() {
      framework::Status written = write_whole_file(path, body);
      respond(written ? Response::ok() : Response::error(written.error()));
    });
  }

  void shutdown() override {
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(mutex_);
      // Swapping the list out lets the joins run without holding the mutex. It also makes a second
      // call harmless, as when the destructor follows an explicit shutdown. The joins are
      // required: destroying a std::thread that is still joinable ends the process.
      workers.swap(workers_);
    }
    for (auto& w : workers) w.join();
  }

 private:
  SaveGrants& grants_;
  PathScope scope_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
};

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes the error number as an argument because the close and unlink calls made during cleanup can
// overwrite errno.
framework::Status failed(const std::string& path, int error) {
  return framework::Status::error("failed to write " + path + ": " + std::strerror(error));
}

}  // namespace

// Returns false on a cut-off or non-hex escape, and out then holds only the part decoded so far. A
// "+" stays a plus sign.
bool percent_decode(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return false;
      int hi = hex(text[i + 1]);
      int lo = hex(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // For "%2F", hi is 2 and lo is 15, giving 47, the code of "/".
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Refused both as a raw byte and as "%00": C calls stop at the first NUL, so a path such as
    // "a%00b" would name the file "a".
    if (c == '\0') return false;
    out.push_back(c);
  }
  return true;
}

framework::Status write_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string folder = path.substr(0, path.find_last_of('/') + 1);
  if (folder.empty()) folder = "./";
  std::string name = path.substr(folder.size());
  // The temporary file sits in the target's own folder because rename cannot move a file across
  // file systems.
  std::string temp = folder + "." + name + ".XXXXXX";
  // mkstemp replaces the X characters in place, so temp holds the real name from here on.
  int fd = mkstemp(temp.data());
  if (fd < 0) return failed(path, errno);

  struct stat existing {};
  mode_t mode = 0644;  // a new file; an existing one keeps its mode
  if (stat(path.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return failed(path, e);
    }
    // write may accept fewer bytes than asked. If 6 of 10 are taken, the next round starts at
    // offset 6 with 4 left.
    done += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file readable by its owner alone, hence the explicit mode. The fsync comes
  // before the rename so that the target name is not given to data that has yet to reach the disk.
  if (fchmod(fd, mode) != 0 || fsync(fd) != 0) {
    int e = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return failed(path, e);
  }
  ::close(fd);
  // The rename replaces the target in one step: a reader sees either the old content or the
  // complete new one, and a failure up to here leaves the old file as it was.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    return failed(path, e);
  }
  return framework::Status::ok();
}

std::unique_ptr<framework::Plugin> make_fs_plugin(SaveGrants& grants, PathScope scope) {
  return std::make_unique<FsPlugin>(grants, std::move(scope));
}

}  // namespace qv::plugins
