#pragma once

// The platform form of an error, as the failure log records it: a domain, a
// code and the error's own description.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace quillmark {

// Mixed into error types whose cases carry a stable code (the order of
// their cases), so the failure log can name them.
class CodedError {
  public:
    virtual ~CodedError() = default;
    virtual std::string errorDomain() const = 0;
    virtual std::int64_t errorCode() const = 0;
};

struct ErrorDetails {
    std::string domain;
    std::int64_t code = 0;
    std::string description;

    bool operator==(const ErrorDetails&) const = default;
};

// A CodedError gives its own domain and code; an operating-system error
// (std::system_error of the generic or system category) gives "POSIX" and
// its errno, another std::system_error its category's name and value; any
// other exception its type name and 0. The description is `what()`.
ErrorDetails errorDetails(const std::exception& error);

// The details of the innermost error that `error` carries as its cause
// (nested with std::throw_with_nested), so a sentence written for the user
// does not hide the library's own text and code. None without a cause.
std::optional<ErrorDetails> causeDetails(const std::exception& error);

} // namespace quillmark
