#include "framework/plain_json.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace qv::framework {
namespace {

// A character a string holds as it stands: printable ASCII but the quote and
// the backslash (the general parser takes 0x7F too).
constexpr bool plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

class Reader {
 public:
  Reader(std::string_view text, std::size_t max_depth)
      : at_(text.data()), end_(text.data() + text.size()), max_depth_(max_depth) {}

  bool document(Args& out) {
    blanks();
    if (!value(out, 0)) return false;
    blanks();
    return at_ == end_;
  }

 private:
  void blanks() {
    while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool value(Args& out, std::size_t depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        std::string text;
        if (!string(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        return literal("true", out, Args(true));
      case 'f':
        return literal("false", out, Args(false));
      case 'n':
        return literal("null", out, Args());
      default:
        return number(out);
    }
  }

  // Members are set as the general parser sets them: a key given twice keeps
  // its first place and takes the last value.
  bool object(Args& out, std::size_t depth) {
    out = Args::object();
    return items('}', depth, [&] {
      if (at_ == end_ || *at_ != '"') return false;
      std::string key;
      if (!string(key)) return false;
      blanks();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      blanks();
      return value(out[key], depth);
    });
  }

  bool array(Args& out, std::size_t depth) {
    out = Args::array();
    return items(']', depth, [&] {
      out.push_back(Args());
      return value(out.back(), depth);
    });
  }

  // The items of an object or array, each read by `item`, separated by
  // commas, up to `close`.
  template <typename Item>
  bool items(char close, std::size_t depth, Item item) {
    if (depth > max_depth_) return false;
    ++at_;
    blanks();
    if (at_ < end_ && *at_ == close) {
      ++at_;
      return true;
    }
    while (true) {
      if (!item()) return false;
      blanks();
      if (at_ == end_) return false;
      if (*at_ == close) {
        ++at_;
        return true;
      }
      if (*at_ != ',') return false;
      ++at_;
      blanks();
    }
  }

  // A string of plain characters and the short escapes; \u escapes are left
  // to the general parser (surrogate pairs, code points to UTF-8).
  bool string(std::string& out) {
    ++at_;
    while (true) {
      const char* run = at_;
      while (at_ < end_ && plain(static_cast<unsigned char>(*at_))) ++at_;
      out.append(run, at_);
      if (at_ == end_) return false;
      if (*at_ == '"') {
        ++at_;
        return true;
      }
      if (*at_ != '\\' || ++at_ == end_) return false;
      // The short escapes, each with the character it stands for.
      constexpr std::string_view escapes = "\"\\/bfnrt";
      constexpr std::string_view meanings = "\"\\/\b\f\n\r\t";
      const std::size_t escape = escapes.find(*at_++);
      if (escape == std::string_view::npos) return false;
      out.push_back(meanings[escape]);
    }
  }

  bool literal(std::string_view word, Args& out, Args value) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    out = std::move(value);
    return true;
  }

  // A whole number, as the general parser types it: unsigned when it has no
  // minus sign, signed when it has one.
  bool number(Args& out) {
    const char* start = at_;
    if (*at_ == '-') ++at_;
    const char* digits = at_;
    while (at_ < end_ && *at_ >= '0' && *at_ <= '9') ++at_;
    if (at_ == digits || (*digits == '0' && at_ - digits > 1)) return false;
    if (at_ < end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) return false;
    if (*start == '-') {
      std::int64_t n = 0;
      if (std::from_chars(start, at_, n).ec != std::errc()) return false;
      out = n;
    } else {
      std::uint64_t n = 0;
      if (std::from_chars(start, at_, n).ec != std::errc()) return false;
      out = n;
    }
    return true;
  }

  const char* at_;
  const char* end_;
  std::size_t max_depth_;
};

}  // namespace

std::optional<Args> read_plain_json(std::string_view text, std::size_t max_depth) {
  Args value;
  Reader reader(text, max_depth);
  if (!reader.document(value)) return std::nullopt;
  return value;
}

}  // namespace qv::framework
