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
    if (depth > max_depth_) return false;
    ++at_;
    out = Args::object();
    blanks();
    if (at_ < end_ && *at_ == '}') {
      ++at_;
      return true;
    }
    while (true) {
      if (at_ == end_ || *at_ != '"') return false;
      std::string key;
      if (!string(key)) return false;
      blanks();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      blanks();
      if (!value(out[key], depth)) return false;
      blanks();
      if (at_ == end_) return false;
      if (*at_ == '}') {
        ++at_;
        return true;
      }
      if (*at_ != ',') return false;
      ++at_;
      blanks();
    }
  }

  bool array(Args& out, std::size_t depth) {
    if (depth > max_depth_) return false;
    ++at_;
    out = Args::array();
    blanks();
    if (at_ < end_ && *at_ == ']') {
      ++at_;
      return true;
    }
    while (true) {
      out.push_back(Args());
      if (!value(out.back(), depth)) return false;
      blanks();
      if (at_ == end_) return false;
      if (*at_ == ']') {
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
      switch (*at_++) {
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '/':
          out.push_back('/');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        default:
          return false;
      }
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
