// The host's result type: success, or an error text meant for a person (the
// page's rejected promise, the terminal at start-up). Errors travel as values
// and are turned into messages at one boundary, never thrown across threads.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace qv::framework {

// Success, or an error text.
class [[nodiscard]] Status {
 public:
  static Status ok() { return Status(); }
  static Status error(std::string text) { return Status(std::move(text)); }

  Status() = default;
  bool is_ok() const { return !error_.has_value(); }
  explicit operator bool() const { return is_ok(); }
  // The error text; empty on success.
  const std::string& error() const {
    static const std::string none;
    return error_ ? *error_ : none;
  }

 private:
  explicit Status(std::string text) : error_(std::move(text)) {}
  std::optional<std::string> error_;
};

// A value, or an error text.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}        // NOLINT: a value is a success
  Result(Status failure) : state_(std::in_place_index<1>, failure.error()) {}  // NOLINT: an error passes through
  static Result error(std::string text) { return Result(Status::error(std::move(text))); }

  bool is_ok() const { return state_.index() == 0; }
  explicit operator bool() const { return is_ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  const std::string& error() const {
    static const std::string none;
    return is_ok() ? none : std::get<1>(state_);
  }
  Status status() const { return is_ok() ? Status::ok() : Status::error(error()); }

 private:
  std::variant<T, std::string> state_;
};

}  // namespace qv::framework
