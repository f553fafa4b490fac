#pragma once

// Writes a WAVE file of interleaved 32-bit float samples. The header's sizes
// are filled in when the file is finished (or when the writer dies), so a
// file left by a failed run still reads up to its last written frame.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace quillmark::media {

class WaveFileWriter {
  public:
    // Creates (or truncates) the file; throws std::filesystem::filesystem_error.
    WaveFileWriter(const std::filesystem::path& path, int sampleRate, int channels);
    ~WaveFileWriter();
    WaveFileWriter(const WaveFileWriter&) = delete;
    WaveFileWriter& operator=(const WaveFileWriter&) = delete;

    // Appends `frames` frames of interleaved samples; throws filesystem_error.
    void write(const float* samples, std::size_t frames);
    // Fills in the header and closes the file; throws filesystem_error.
    void finish();

    std::uint64_t framesWritten() const { return frames_; }

  private:
    void writeHeader();
    [[noreturn]] void fail(const char* what) const;

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    int sampleRate_;
    int channels_;
    std::uint64_t frames_ = 0;
};

} // namespace quillmark::media
