#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/foundation/UniqueFd.h"

namespace quillmark {

// A file opened for reading at explicit offsets, closed on every path.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::filesystem::path& path);
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return descriptor_.isOpen(); }

    // The file's length in bytes; none when it cannot be told.
    std::optional<std::uint64_t> size() const;

    // Up to `count` bytes at `offset` (fewer at the end of the file); none on a
    // read error.
    std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::size_t count) const;

  private:
    UniqueFd descriptor_;
};

} // namespace quillmark
