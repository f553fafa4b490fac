#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace quillmark {

// A file opened for reading at explicit offsets, closed on every path.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::filesystem::path& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }

    // The file's length in bytes; none when it cannot be told.
    std::optional<std::uint64_t> size() const;

    // Up to `count` bytes at `offset` (fewer at the end of the file); none on a
    // read error.
    std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::size_t count) const;

  private:
    int descriptor_ = -1;
};

} // namespace quillmark
