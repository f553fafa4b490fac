#pragma once

#include <exception>
#include <stop_token>

namespace quillmark {

// Thrown by long work that stopped because its stop token was triggered.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The work was cancelled."; }
};

// Throws Cancelled once the stop was requested.
inline void checkStop(const std::stop_token& stop) {
    if (stop.stop_requested())
        throw Cancelled();
}

} // namespace quillmark
