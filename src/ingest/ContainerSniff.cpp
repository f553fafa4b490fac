/*
 * Walks the EBML elements in a byte buffer. It descends into the header, segment, info, tracks,
 * track entry, video and audio masters, and records the CodecID, DocType, Duration and
 * TimecodeScale leaves into one SniffState. A level's walk stops at a Cluster, at an element it
 * cannot parse, or at one running past the buffer. sniffContainer then adds plain substring
 * searches as fallbacks and turns the duration into seconds, and sniffFirstMebibyte feeds it the
 * start of a file.
 */
#include "ingest/ContainerSniff.h"

#include "platform/foundation/ReadOnlyFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "ingest/Ebml.h"

namespace quillmark {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Bounds recursion. Masters at depths 0 through 7 are walked, and anything nested deeper is
// ignored.
constexpr int maxDepth = 7;

struct SniffState {
    // Used when the bytes carry no TimecodeScale.
    double timecodeScale = 1000000.0;
    double duration = 0;
    ContainerSniff result;
};

bool contains(Bytes bytes, std::string_view text) {
    const auto found =
        std::search(bytes.begin(), bytes.end(), text.begin(), text.end(),
                    [](std::uint8_t byte, char c) { return byte == static_cast<std::uint8_t>(c); });
    return found != bytes.end();
}

bool isSniffContainer(std::uint64_t id) {
    switch (id) {
    case MatroskaID::ebmlHeader:
    case MatroskaID::segment:
    case MatroskaID::info:
    case MatroskaID::tracks:
    case MatroskaID::trackEntry:
    case MatroskaID::video:
    case MatroskaID::audio:
        return true;
    default:
        return false;
    }
}

void readLeaf(SniffState& state, std::uint64_t id, Bytes payload) {
    if (id == MatroskaID::codecID) {
        // Only the first CodecID is kept, so later tracks cannot replace it.
        if (state.result.codecID.empty())
            state.result.codecID = ebmlText(payload);
    } else if (id == MatroskaID::docType) {
        const std::string docType = ebmlText(payload);
        if (docType.find("matroska") != std::string::npos || docType.find("webm") != std::string::npos)
            state.result.isMatroska = true;
    } else if (id == MatroskaID::duration) {
        state.duration = bigEndianFloat(payload);
    } else if (id == MatroskaID::timecodeScale) {
        // A zero scale is accepted here; sniffContainer then leaves the duration at 0.
        state.timecodeScale = static_cast<double>(bigEndianUnsigned(payload));
    }
}

void walk(SniffState& state, Bytes bytes, std::size_t start, std::size_t end, int depth) {
    if (depth > maxDepth)
        return;
    const std::size_t limit = std::min(end, bytes.size());
    std::size_t position = start;
    // The walk stops when fewer than three bytes remain before the limit.
    while (position + 2 < limit) {
        const auto id = readVintAt(bytes, position, false);
        const auto size = id ? readVintAt(bytes, id->end, true) : std::nullopt;
        // A Cluster ends the walk at this level, as does an ID or size that cannot be read or a
        // size of 2^63-1 or more.
        if (!id || !size || size->value >= (std::uint64_t{1} << 63) - 1 || id->value == MatroskaID::cluster)
            return;
        const std::size_t payloadStart = size->end;
        // Element end, saturated: sizes reach 2^56, far beyond any buffer.
        const std::uint64_t elementEnd = payloadStart + size->value;
        // With the size below 2^63-1, the sum cannot overflow. The end is then clamped to the
        // buffer.
        const std::size_t clampedEnd =
            static_cast<std::size_t>(std::min<std::uint64_t>(elementEnd, bytes.size()));
        if (clampedEnd < payloadStart)
            return;
        const bool runsPast = elementEnd > bytes.size();
        // A master that runs past the buffer, such as a Segment larger than the first mebibyte,
        // still has its visible part walked. No sibling after it can be located, though, so the
        // walk stops.
        if (isSniffContainer(id->value)) {
            walk(state, bytes, payloadStart, clampedEnd, depth + 1);
            if (runsPast)
                return;
        } else {
            // A leaf cut off by the buffer's end is not read, because its payload is incomplete.
            if (runsPast)
                return;
            readLeaf(state, id->value, bytes.subspan(payloadStart, clampedEnd - payloadStart));
        }
        position = clampedEnd;
    }
}

} // namespace

ContainerSniff sniffContainer(std::span<const std::uint8_t> bytes) {
    SniffState state;
    walk(state, bytes, 0, bytes.size(), 0);
    ContainerSniff result = state.result;
    // The substring search also catches a DocType the walk never reached.
    if (contains(bytes, "matroska") || contains(bytes, "webm"))
        result.isMatroska = true;
    if (result.codecID.empty()) {
        for (const std::string_view mark : {"V_VP9", "V_VP8", "V_AV1"}) {
            if (contains(bytes, mark)) {
                result.codecID = std::string(mark);
                break;
            }
        }
    }
    result.hasAV1Marker = contains(bytes, "av01");
    // A damaged Duration of infinity must not travel on as a media time.
    const double seconds = state.timecodeScale * state.duration / 1e9;
    if (state.timecodeScale > 0 && state.duration > 0 && std::isfinite(seconds))
        result.durationSeconds = seconds;
    return result;
}

ContainerSniff sniffFirstMebibyte(const std::filesystem::path& file) {
    const ReadOnlyFile handle(file);
    // A read that yields no bytes sniffs an empty buffer, which gives the default facts.
    auto bytes = handle.read(0, sniffByteCount);
    if (!handle.isOpen())
        return {};
    return sniffContainer(bytes ? *bytes : std::vector<std::uint8_t>{});
}

} // namespace quillmark
