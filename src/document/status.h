#pragma once

#include <string>
#include <utility>

namespace cartovane {

// Errors are values: an empty message means success. The message is written for the
// user and names what failed (the file, the row and the reason where there is one).
class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status success() { return {}; }
  static Status failure(std::string message) {
    Status s;
    s.message_ = message.empty() ? std::string("unknown error") : std::move(message);
    return s;
  }

  bool ok() const { return message_.empty(); }
  explicit operator bool() const { return ok(); }
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace cartovane
