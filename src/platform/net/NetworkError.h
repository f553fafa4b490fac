#pragma once

// A failed transfer: libcurl's code with its text, or the layer's own refusal
// (an address it does not fetch, a redirect chain too long, a body too
// large), as one full sentence.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark::net {

class NetworkError : public std::runtime_error, public CodedError {
  public:
    // `code` is libcurl's CURLcode, 0 for the layer's own refusals.
    NetworkError(const std::string& sentence, int code = 0) : std::runtime_error(sentence), code_(code) {}

    int code() const { return code_; }
    std::string errorDomain() const override { return "libcurl"; }
    std::int64_t errorCode() const override { return code_; }

  private:
    int code_ = 0;
};

} // namespace quillmark::net
