// The core's result shape: a Status is ok or carries a message; a Result<T> is a value or a
// failed Status. Both must be looked at; a result dropped on purpose goes through ignore() with
// the reason beside it. A failure's cause is told by what it keeps beside its message (the errno
// of a system call, the code of an SQLite call), never by its words. Not every function answers one
// yet: some older ones answer "" for success or else a message (from_error turns that into a
// Status), and the command boundary answers a CommandResult (commands/dispatcher.hpp).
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

  // A failed SQLite call: its message, and its result code (primary or extended), kept so that a
  // caller can tell a full disk or a file another connection holds from the other failures.
  static Status sqlite_failure(int result_code, std::string message) {
    Status s = failure(std::move(message));
    s.sqlite_code_ = result_code & 0xff;
    return s;
  }

  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }
  // errno of a failure made by system_failure, else 0.
  int error_number() const { return error_number_; }
  // The primary result code (SQLITE_FULL, SQLITE_BUSY, ...) of a failure made by sqlite_failure,
  // else 0.
  int sqlite_code() const { return sqlite_code_; }
  // The same failure told in other words: its errno and SQLite code kept.
  Status told(std::string message) const {
    Status s = *this;
    if (failed_) s.message_ = message.empty() ? std::string("unknown error") : std::move(message);
    return s;
  }
  // Drops the result on purpose; `why` says why at the call site.
  void ignore(const char* why) const { (void)why; }

 private:
  bool failed_ = false;
  int error_number_ = 0;
  int sqlite_code_ = 0;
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
