// Timestamps along a bridge command's way through the host, for the host
// benchmarks: where the time goes between the page's call and its answer.
//
// Off unless the test executable switches them on; off, a point costs one
// relaxed load. The marks stay in memory and are read back through the test
// executable's control channel; the host never prints or logs them.
//
// One command at a time: a point is marked on the newest command that reached
// the host, so commands in flight together mix their marks. A thread may keep
// its marks apart for a while (Private), as the in-process statement timing
// of the test executable does.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qv::framework::marks {

enum Point : int {
  kReceived,   // the page's message reached the main loop
  kRead,       // its text copied out of the page's value
  kDecoded,    // the text parsed into a command
  kInvoking,   // the checks passed: the plugin is called
  kInvoked,    // the plugin returned to the bridge on the main thread
  kSubmitted,  // (SQL) the command handed to a pool connection's thread
  kWoken,      // (SQL) that thread took it
  kPrepared,   // (SQL) the statement taken from the cache or prepared
  kBound,      // (SQL) its values bound
  kStepped,    // (SQL) run to its end, the commit included
  kLogHook,    // (SQL) the commit's write-ahead-log hook was called
  kFinished,   // (SQL) the statement reset
  kReleased,   // (SQL) the connection listed free again
  kAnswered,   // the plugin's answer handed to the bridge
  kQueued,     // the answer queued for the main loop
  kReplying,   // the main loop took the answer
  kEncoded,    // the answer's text written
  kReplied,    // the answer handed to the web view
  kPointCount
};

// The names the control channel answers the points under, in Point order.
inline constexpr std::array<const char*, kPointCount> kPointNames = {
    "received", "read",     "decoded",  "invoking", "invoked",  "submitted", "woken",    "prepared", "bound",
    "stepped",  "log_hook", "finished", "released", "answered", "queued",    "replying", "encoded",  "replied"};

// One command's marks: nanoseconds of the monotonic clock, 0 where not marked.
struct Record {
  std::string command;
  std::array<std::int64_t, kPointCount> at{};
};

inline std::int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class Recorder {
 public:
  // The most commands kept between two reads; later ones are not marked.
  static constexpr std::size_t kCapacity = 8192;

  static Recorder& instance() {
    static Recorder recorder;
    return recorder;
  }

  bool on() const { return on_.load(std::memory_order_relaxed); }

  void switch_on(bool on) {
    std::lock_guard lock(mutex_);
    if (on && records_.empty()) records_.resize(kCapacity);
    used_.store(0, std::memory_order_relaxed);
    on_.store(on, std::memory_order_relaxed);
  }

  // A new command reached the host (main thread).
  void begin() {
    if (!on()) return;
    const std::size_t n = used_.load(std::memory_order_relaxed);
    if (n >= records_.size()) {
      // Full: this command and its points are dropped, not put on the last one kept.
      used_.store(records_.size() + 1, std::memory_order_release);
      return;
    }
    records_[n] = Record{};
    used_.store(n + 1, std::memory_order_release);
  }

  void name(const std::string& command) {
    if (!on()) return;
    if (Record* record = target()) record->command = command;
  }

  void mark(Point point) {
    if (!on()) return;
    if (Record* record = target()) record->at[point] = now_ns();
  }

  // The commands marked since the last take, oldest first; starts afresh.
  std::vector<Record> take() {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(used_.load(std::memory_order_acquire), records_.size());
    std::vector<Record> taken(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(n));
    used_.store(0, std::memory_order_relaxed);
    return taken;
  }

  // Marks made on this thread while one lives go to `record` alone.
  class Private {
   public:
    explicit Private(Record& record) : saved_(own_) { own_ = &record; }
    ~Private() { own_ = saved_; }
    Private(const Private&) = delete;
    Private& operator=(const Private&) = delete;

   private:
    Record* saved_;
  };

 private:
  Record* target() {
    if (own_ != nullptr) return own_;
    const std::size_t n = used_.load(std::memory_order_acquire);
    if (n == 0 || n > records_.size()) return nullptr;
    return &records_[n - 1];
  }

  static inline thread_local Record* own_ = nullptr;
  std::atomic<bool> on_{false};
  std::atomic<std::size_t> used_{0};
  std::vector<Record> records_;
  std::mutex mutex_;
};

inline void begin() { Recorder::instance().begin(); }
inline void mark(Point point) { Recorder::instance().mark(point); }

}  // namespace qv::framework::marks
