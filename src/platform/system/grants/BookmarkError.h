#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark {

// The grant failures this system words itself. Two errors are equal when
// they are the same case.
class BookmarkError : public std::exception, public CodedError {
  public:
    enum Case { cancelled, unavailable, stale, timedOut };

    explicit BookmarkError(Case which) : case_(which) {}

    Case which() const { return case_; }
    const char* what() const noexcept override;

    std::string errorDomain() const override { return "quillmark::BookmarkError"; }
    std::int64_t errorCode() const override { return case_; }

    bool operator==(const BookmarkError& other) const { return case_ == other.case_; }

  private:
    Case case_;
};

} // namespace quillmark
