/*
 * Only the last holder of a descriptor closes it, because a move hands the number over and leaves
 * -1 behind. Copies are refused, so two objects never close the same number.
 */
#pragma once

// A file or socket descriptor closed exactly once, by its one owner.

#include <unistd.h>
#include <utility>

namespace quillmark::net {

class OwnedDescriptor {
  public:
    OwnedDescriptor() = default;
    explicit OwnedDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~OwnedDescriptor() { reset(); }
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    // Closes whatever this object held before taking the other's, so nothing leaks. The self check
    // stops a self-move from closing the descriptor it would then keep.
    OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            descriptor_ = std::exchange(other.descriptor_, -1);
        }
        return *this;
    }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    // Any negative value counts as empty and is left alone. The field becomes -1 before close
    // runs, so a second reset, or the destructor after reset, closes nothing.
    void reset() {
        if (descriptor_ >= 0)
            ::close(std::exchange(descriptor_, -1));
    }

  private:
    int descriptor_ = -1;
};

} // namespace quillmark::net
