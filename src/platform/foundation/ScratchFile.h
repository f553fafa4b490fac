#pragma once

// A hidden working file beside a deliverable. A stale one left by an earlier
// run is cleared when the guard is made, and the file is removed whichever
// way the call that made it ends, so none reaches a delivered folder.

#include <filesystem>
#include <utility>

#include "platform/foundation/QuietFiles.h"

namespace quillmark {

class ScratchFile {
  public:
    explicit ScratchFile(std::filesystem::path path) : path_(std::move(path)) { removeQuietly(path_); }
    ~ScratchFile() { removeQuietly(path_); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace quillmark
