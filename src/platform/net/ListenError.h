#pragma once

// A loopback port that could not be listened on, with the socket layer's own
// text and code.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark::net {

class ListenError : public std::runtime_error, public CodedError {
  public:
    // `code` is Qt's QAbstractSocket::SocketError of the failed listen.
    ListenError(const std::string& sentence, int code) : std::runtime_error(sentence), code_(code) {}

    int code() const { return code_; }
    std::string errorDomain() const override { return "QAbstractSocket"; }
    std::int64_t errorCode() const override { return code_; }

  private:
    int code_ = 0;
};

} // namespace quillmark::net
