#pragma once

// A file, folder, pipe or socket descriptor closed exactly once, by its one
// owner: the only type in the tree that holds a descriptor it must close.

#include <unistd.h>
#include <utility>

namespace quillmark {

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    // The descriptor, -1 when none is held.
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

    // Gives up the descriptor without closing it.
    int release() { return std::exchange(fd_, -1); }

    // Closes the descriptor held (a close error is not seen) and holds `fd`.
    void reset(int fd = -1) {
        if (const int held = std::exchange(fd_, fd); held >= 0)
            ::close(held);
    }

    // Closes now and returns close()'s result (0 when none was held), for a
    // written file whose failed close must be seen.
    int close() {
        const int held = release();
        return held >= 0 ? ::close(held) : 0;
    }

  private:
    int fd_ = -1;
};

} // namespace quillmark
