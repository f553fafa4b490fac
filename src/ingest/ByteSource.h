#pragma once

// Forward reading of a file through a window of at least one mebibyte, so that
// sequential reading costs one file read per mebibyte and skipped elements cost
// nothing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/foundation/UniqueFd.h"

namespace quillmark {

// An EBML variable-length integer and the number of bytes it took.
struct VintValue {
    std::uint64_t value = 0;
    int length = 0;
    bool operator==(const VintValue&) const = default;
};

class ByteSource {
  public:
    static constexpr std::size_t windowBytes = 1048576;

    // Opens the file and measures its size; throws std::filesystem::filesystem_error.
    explicit ByteSource(const std::filesystem::path& url);
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Makes the window cover `n` bytes from the position, as far as the file has them.
    void fill(std::size_t n);
    // Up to `n` bytes at the position, fewer at the end of the file; valid until
    // the next read. Does not move the position.
    std::span<const std::uint8_t> peek(std::size_t n);
    // Exactly `n` bytes at the position, which then moves past them; throws
    // MatroskaAccess::Failure (position unchanged) when the file has fewer.
    std::vector<std::uint8_t> readExactly(std::size_t n);
    // The variable-length integer at the position, which then moves past it;
    // none, position unchanged, when the file ends inside it.
    std::optional<VintValue> readVint(bool stripMarker);

    std::uint64_t position() const { return position_; }
    // Moves the position; used to skip forward and to undo a one-ID look-ahead.
    void setPosition(std::uint64_t position);
    std::uint64_t count() const { return count_; }

  private:
    std::filesystem::path url_;
    UniqueFd handle_;
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t count_ = 0;
};

} // namespace quillmark
