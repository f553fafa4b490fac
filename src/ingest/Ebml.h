#pragma once

// EBML, the binary markup under Matroska and WebM: variable-length integers,
// element IDs and the listing of the child elements of a payload.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillmark {

// Element IDs as stored, length marker included.
namespace MatroskaID {
inline constexpr std::uint64_t ebmlHeader = 0x1A45DFA3;
inline constexpr std::uint64_t docType = 0x4282;
inline constexpr std::uint64_t segment = 0x18538067;
inline constexpr std::uint64_t seekHead = 0x114D9B74;
inline constexpr std::uint64_t info = 0x1549A966;
inline constexpr std::uint64_t timecodeScale = 0x2AD7B1;
inline constexpr std::uint64_t duration = 0x4489;
inline constexpr std::uint64_t tracks = 0x1654AE6B;
inline constexpr std::uint64_t trackEntry = 0xAE;
inline constexpr std::uint64_t trackNumber = 0xD7;
inline constexpr std::uint64_t trackType = 0x83;
inline constexpr std::uint64_t codecID = 0x86;
inline constexpr std::uint64_t codecPrivate = 0x63A2;
inline constexpr std::uint64_t defaultDuration = 0x23E383;
inline constexpr std::uint64_t video = 0xE0;
inline constexpr std::uint64_t pixelWidth = 0xB0;
inline constexpr std::uint64_t pixelHeight = 0xBA;
inline constexpr std::uint64_t audio = 0xE1;
inline constexpr std::uint64_t samplingFrequency = 0xB5;
inline constexpr std::uint64_t channels = 0x9F;
inline constexpr std::uint64_t cluster = 0x1F43B675;
inline constexpr std::uint64_t timecode = 0xE7;
inline constexpr std::uint64_t simpleBlock = 0xA3;
inline constexpr std::uint64_t blockGroup = 0xA0;
inline constexpr std::uint64_t block = 0xA1;
inline constexpr std::uint64_t blockDuration = 0x9B;
inline constexpr std::uint64_t referenceBlock = 0xFB;
inline constexpr std::uint64_t cues = 0x1C53BB6B;
inline constexpr std::uint64_t attachments = 0x1941A469;
inline constexpr std::uint64_t tags = 0x1254C367;
inline constexpr std::uint64_t chapters = 0x1043A770;
} // namespace MatroskaID

// Length of a variable-length integer from its first byte (0x80… → 1 … 0x01 → 8;
// a first byte of 0 is also read as 8 bytes).
int vintLength(std::uint8_t first);

struct VintAt {
    std::uint64_t value = 0;
    int length = 0;
    std::size_t end = 0; // offset just after the integer
    bool operator==(const VintAt&) const = default;
};

// The integer at `offset`; with `stripMarker` the length marker and the bits above
// it are cleared (sizes), without it every stored bit counts (IDs). None when the
// offset is outside the bytes or the integer runs past their end.
std::optional<VintAt> readVintAt(std::span<const std::uint8_t> bytes, std::size_t offset, bool stripMarker);

// A size whose value bits are all set means "size not given".
bool isUnknownSize(std::uint64_t value, int length);

// The bytes as one big-endian unsigned integer; more than eight bytes keep the low 64 bits.
std::uint64_t bigEndianUnsigned(std::span<const std::uint8_t> bytes);

// An 8-byte big-endian double or a 4-byte big-endian float widened; 0 for any other length.
double bigEndianFloat(std::span<const std::uint8_t> bytes);

// The value of a string or UTF-8 element: its bytes up to the first zero byte,
// since writers may pad the value with zeros after it, read as UTF-8 with each
// broken sequence replaced. A value of zeros only is empty.
std::string ebmlText(std::span<const std::uint8_t> payload);

// One child element inside a listed payload.
struct EbmlSpan {
    std::uint64_t id = 0;
    std::size_t start = 0; // payload start inside the listed buffer
    std::size_t end = 0;   // payload end (exclusive)
    bool operator==(const EbmlSpan&) const = default;
};

// The child elements of a payload in stored order; the first child that cannot
// be read, or that runs past the buffer, ends the list.
std::vector<EbmlSpan> ebmlSpans(std::span<const std::uint8_t> payload);

} // namespace quillmark
