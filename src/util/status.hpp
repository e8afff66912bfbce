// The core's one result shape: a Status is ok or carries a message; a Result<T> is a
// value or a failed Status. Both must be looked at; a result dropped on purpose goes
// through ignore() with the reason beside it.
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace sorvane {

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status success() { return Status(); }
  // A failure; an empty message is given a generic one, so that a failure never reads as ok.
  static Status failure(std::string message) {
    Status s;
    s.failed_ = true;
    s.message_ = message.empty() ? std::string("unknown error") : std::move(message);
    return s;
  }
  // The lower layers' old form: "" for success, else the message.
  static Status from_error(std::string error) {
    return error.empty() ? success() : failure(std::move(error));
  }
  // A failed system call: the system's text for `error_number`, which is kept so that a
  // caller can tell one failure (a missing file, a name already taken) from the others.
  static Status system_failure(int error_number) {
    return system_failure(error_number, std::generic_category().message(error_number));
  }
  // The same with a message of its own (what failed, and the system's text).
  static Status system_failure(int error_number, std::string message) {
    Status s = failure(std::move(message));
    s.error_number_ = error_number;
    return s;
  }

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }
  // errno of a failure made by system_failure, else 0.
  int error_number() const { return error_number_; }
  // Drops the result on purpose; `why` says why at the call site.
  void ignore(const char* why) const { (void)why; }

 private:
  bool failed_ = false;
  int error_number_ = 0;
  std::string message_;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Status status) : status_(std::move(status)) {
    if (status_.ok()) status_ = Status::failure("a result without its value");
  }

  bool ok() const { return value_.has_value(); }
  const Status& status() const { return status_; }
  const std::string& message() const { return status_.message(); }
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace sorvane
