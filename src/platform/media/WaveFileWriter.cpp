/*
 * Writes a 44-byte WAVE header for 32-bit float samples, then appends raw samples after it. The
 * constructor writes the header with zero data, so the file is well formed from the start. finish
 * seeks back and rewrites the header with the counted frames. Errors surface as filesystem_error
 * built from errno.
 */
#include "platform/media/WaveFileWriter.h"

#include <array>
#include <bit>
#include <cerrno>
#include <limits>
#include <system_error>

namespace quillmark::media {

namespace {

// RIFF chunk, a 16-byte fmt chunk, and the data chunk's tag and size, so samples start at byte 44.
constexpr std::uint32_t headerBytes = 44;

// Fields are little-endian with the low byte first, so 0x0102 is stored as 02 01.
void put16(std::array<std::uint8_t, headerBytes>& header, std::size_t at, std::uint16_t value) {
    header[at] = static_cast<std::uint8_t>(value & 0xff);
    header[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::array<std::uint8_t, headerBytes>& header, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        header[at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xff);
}

void putTag(std::array<std::uint8_t, headerBytes>& header, std::size_t at, const char (&tag)[5]) {
    for (std::size_t i = 0; i < 4; ++i)
        header[at + i] = static_cast<std::uint8_t>(tag[i]);
}

} // namespace

WaveFileWriter::WaveFileWriter(const std::filesystem::path& path, int sampleRate, int channels)
    : path_(path), sampleRate_(sampleRate), channels_(channels) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr)
        fail("create the audio file");
    writeHeader();
}

WaveFileWriter::~WaveFileWriter() {
    if (file_ == nullptr)
        return;
    try {
        finish();
    } catch (...) {
        // A writer dropped by an error leaves what it could write.
    }
}

void WaveFileWriter::write(const float* samples, std::size_t frames) {
    if (file_ == nullptr)
        fail("write the audio file");
    static_assert(sizeof(float) == 4, "WAVE float samples are 32-bit");
    // Samples go out as raw bytes, which matches the WAVE layout only on a little-endian host with
    // 4-byte floats.
    static_assert(std::endian::native == std::endian::little, "WAVE samples are little-endian");
    const std::size_t count = frames * static_cast<std::size_t>(channels_);
    if (std::fwrite(samples, sizeof(float), count, file_) != count)
        fail("write the audio file");
    frames_ += frames;
}

void WaveFileWriter::finish() {
    if (file_ == nullptr)
        return;
    std::FILE* file = file_;
    int error = 0;
    if (std::fseek(file, 0, SEEK_SET) != 0)
        error = errno;
    else {
        try {
            writeHeader();
        } catch (const std::filesystem::filesystem_error& failure) {
            error = failure.code().value();
        }
    }
    // Cleared before fclose, so a second finish, or the destructor after a throw, returns at once
    // instead of closing twice.
    file_ = nullptr;
    // The first error wins: a header failure is reported whatever the close does.
    if (std::fclose(file) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw std::filesystem::filesystem_error("Could not finish the audio file", path_,
                                                std::error_code(error, std::generic_category()));
}

void WaveFileWriter::writeHeader() {
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels_ * 4);
    const std::uint64_t dataBytes64 = frames_ * blockAlign;
    // Capped so that the RIFF size at offset 4 (header minus 8, plus data) still fits in 32 bits.
    const std::uint32_t dataBytes = dataBytes64 > std::numeric_limits<std::uint32_t>::max() - headerBytes
                                        ? std::numeric_limits<std::uint32_t>::max() - headerBytes
                                        : static_cast<std::uint32_t>(dataBytes64);
    std::array<std::uint8_t, headerBytes> header{};
    putTag(header, 0, "RIFF");
    put32(header, 4, headerBytes - 8 + dataBytes);
    putTag(header, 8, "WAVE");
    putTag(header, 12, "fmt ");
    put32(header, 16, 16);
    put16(header, 20, 3); // IEEE float
    put16(header, 22, static_cast<std::uint16_t>(channels_));
    put32(header, 24, static_cast<std::uint32_t>(sampleRate_));
    // Byte rate is sample rate times block align: 48000 Hz stereo gives 48000 × 8 = 384000.
    put32(header, 28, static_cast<std::uint32_t>(sampleRate_) * blockAlign);
    put16(header, 32, blockAlign);
    put16(header, 34, 32);
    putTag(header, 36, "data");
    put32(header, 40, dataBytes);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size())
        fail("write the audio file");
}

void WaveFileWriter::fail(const char* what) const {
    // EIO is used when the failed call left errno at zero.
    const int error = errno != 0 ? errno : EIO;
    throw std::filesystem::filesystem_error(std::string("Could not ") + what, path_,
                                            std::error_code(error, std::generic_category()));
}

} // namespace quillmark::media
