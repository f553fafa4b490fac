#pragma once

// Runs a test in the UTC time zone, so dates print the same everywhere.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace quillmark::test {

class UtcZone {
  public:
    UtcZone() {
        if (const char* zone = std::getenv("TZ"))
            saved_ = zone;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcZone() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    UtcZone(const UtcZone&) = delete;
    UtcZone& operator=(const UtcZone&) = delete;

  private:
    std::optional<std::string> saved_;
};

} // namespace quillmark::test
