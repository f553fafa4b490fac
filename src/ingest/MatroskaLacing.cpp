/*
 * Splits a Matroska block payload into frames according to the block's lacing mode. The laced
 * modes read a frame count from the first byte, then stored sizes for every frame but the last.
 * splitBySizes gives the last frame the remaining bytes and splitData cuts the pieces. Any size
 * that does not fit the payload makes the whole payload a single frame instead of throwing, so a
 * damaged block still yields data.
 */
#include "ingest/MatroskaLacing.h"

#include <limits>

#include "ingest/Ebml.h"

namespace quillmark {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

Frames wholePayload(std::span<const std::uint8_t> payload) {
    return Frames{std::vector<std::uint8_t>(payload.begin(), payload.end())};
}

// Frames whose sizes, all but the last, were read up to `headerEnd`; the last
// frame takes what is left.
Frames splitBySizes(std::span<const std::uint8_t> payload, std::size_t headerEnd,
                    std::vector<std::int64_t> sizes) {
    // Each size is checked against the payload before it is added, and there are at most 255
    // sizes, so the 64-bit total cannot overflow.
    std::uint64_t total = 0;
    for (const auto size : sizes) {
        if (size < 0 || static_cast<std::uint64_t>(size) > payload.size())
            return wholePayload(payload);
        total += static_cast<std::uint64_t>(size);
    }
    if (headerEnd > payload.size() || total > payload.size() - headerEnd)
        return wholePayload(payload);
    // For a 100-byte payload with headerEnd 3 and sizes {40,30}, the last frame gets 100 - 3 - 70
    // = 27 bytes.
    sizes.push_back(static_cast<std::int64_t>(payload.size() - headerEnd - total));
    return splitData(payload, headerEnd, sizes);
}

Frames splitFixed(std::span<const std::uint8_t> payload, std::size_t lacedFrames) {
    // splitLaces has already rejected an empty payload, so subtracting the count byte cannot
    // underflow.
    const std::size_t rest = payload.size() - 1;
    if (rest < lacedFrames)
        return wholePayload(payload);
    // The remainder of an uneven split goes to the last frame: 10 bytes after the count byte for 3
    // frames gives sizes 3, 3 and 4.
    const std::size_t size = rest / lacedFrames;
    Frames frames;
    frames.reserve(lacedFrames);
    for (std::size_t i = 0; i < lacedFrames; ++i) {
        const std::size_t start = 1 + i * size;
        const std::size_t end = i + 1 == lacedFrames ? payload.size() : start + size;
        frames.emplace_back(payload.begin() + static_cast<std::ptrdiff_t>(start),
                            payload.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return frames;
}

Frames splitXiph(std::span<const std::uint8_t> payload, std::size_t storedSizes) {
    std::vector<std::int64_t> sizes;
    sizes.reserve(storedSizes);
    std::size_t offset = 1;
    for (std::size_t i = 0; i < storedSizes; ++i) {
        std::int64_t size = 0;
        // A Xiph size is a run of 255 bytes ended by a smaller byte, so 255, 255, 10 gives 520. A
        // payload that ends mid-run leaves a partial sum, which splitBySizes then bounds-checks.
        while (offset < payload.size()) {
            const std::uint8_t byte = payload[offset++];
            size += byte;
            if (byte != 255)
                break;
        }
        sizes.push_back(size);
    }
    return splitBySizes(payload, offset, std::move(sizes));
}

Frames splitEbml(std::span<const std::uint8_t> payload, std::size_t storedSizes) {
    std::vector<std::int64_t> sizes;
    sizes.reserve(storedSizes);
    std::size_t offset = 1;
    for (std::size_t i = 0; i < storedSizes; ++i) {
        const auto read = readVintAt(payload, offset, true);
        if (!read)
            return wholePayload(payload);
        offset = read->end;
        if (i == 0) {
            // Only the first EBML size is absolute; each later one is a signed difference from the
            // size before it.
            if (read->value > payload.size())
                return wholePayload(payload);
            sizes.push_back(static_cast<std::int64_t>(read->value));
            continue;
        }
        // Sizes stay within the payload, so the difference (below 2^56) cannot
        // overflow the running size.
        const std::int64_t bias = (std::int64_t{1} << (7 * read->length - 1)) - 1;
        const std::int64_t size = sizes.back() + (static_cast<std::int64_t>(read->value) - bias);
        if (size < 0 || static_cast<std::uint64_t>(size) > payload.size())
            return wholePayload(payload);
        sizes.push_back(size);
    }
    return splitBySizes(payload, offset, std::move(sizes));
}

} // namespace

Frames splitLaces(std::span<const std::uint8_t> payload, int lacing) {
    if (payload.empty())
        return {};
    if (lacing == static_cast<int>(Lacing::none))
        return wholePayload(payload);
    // The first byte is the number of laced frames minus one: 1 to 256 frames.
    const std::size_t lacedFrames = std::size_t{payload[0]} + 1;
    switch (static_cast<Lacing>(lacing)) {
    case Lacing::fixedSize:
        return splitFixed(payload, lacedFrames);
    case Lacing::xiph:
        // Xiph and EBML store one size fewer than the frame count, since the last frame's size is
        // implied.
        return splitXiph(payload, lacedFrames - 1);
    case Lacing::ebml:
        return splitEbml(payload, lacedFrames - 1);
    case Lacing::none:
        break;
    }
    // A lacing value outside the known modes lands here and reads the block as one frame.
    return wholePayload(payload);
}

Frames splitData(std::span<const std::uint8_t> bytes, std::size_t start,
                 std::span<const std::int64_t> sizes) {
    // No sizes means no frames, unlike the bad-size case below, which returns the whole input as
    // one piece.
    if (sizes.empty())
        return {};
    Frames pieces;
    pieces.reserve(sizes.size());
    std::size_t offset = start;
    for (const auto size : sizes) {
        // The offset is checked before subtracting, so the remaining-byte count cannot wrap
        // around.
        if (size < 0 || offset > bytes.size() || static_cast<std::uint64_t>(size) > bytes.size() - offset)
            return wholePayload(bytes);
        const auto end = offset + static_cast<std::size_t>(size);
        pieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                            bytes.begin() + static_cast<std::ptrdiff_t>(end));
        offset = end;
    }
    return pieces;
}

} // namespace quillmark
