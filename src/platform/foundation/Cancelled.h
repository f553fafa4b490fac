#pragma once

#include <exception>

namespace quillmark {

// Thrown by long work that stopped because its stop token was triggered.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The work was cancelled."; }
};

} // namespace quillmark
