// Opening walk and sample pull of the Matroska reader.

#include "ingest/MatroskaReader.h"

#include <algorithm>
#include <limits>

#include "ingest/MatroskaFailure.h"
#include "ingest/MatroskaLacing.h"

namespace quillmark {

namespace {

// Top-level elements that end a Cluster whose size was not given.
bool endsUnknownCluster(std::uint64_t id) {
    // Only these top-level IDs end an unknown-size Cluster; any other ID, including IDs the reader
    // does not know, is read as another child of the cluster.
    switch (id) {
    case MatroskaID::cues:
    case MatroskaID::cluster:
    case MatroskaID::tracks:
    case MatroskaID::attachments:
    case MatroskaID::tags:
    case MatroskaID::info:
    case MatroskaID::chapters:
    case MatroskaID::seekHead:
        return true;
    default:
        return false;
    }
}

// Ticks of the block start: cluster time plus the signed relative time, in signed
// 64-bit arithmetic; values outside that range are summed in floating point.
double tickSum(std::uint64_t clusterTime, std::int16_t relative) {
    // Example: clusterTime 1000 and relative -20 give 980. A clusterTime above the signed 64-bit
    // maximum, or a sum that overflows, skips the integer path and is added in double, where
    // values past 2^53 lose precision.
    constexpr auto maxSigned = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::int64_t sum = 0;
    if (clusterTime <= maxSigned && !__builtin_add_overflow(static_cast<std::int64_t>(clusterTime),
                                                            static_cast<std::int64_t>(relative), &sum))
        return static_cast<double>(sum);
    return static_cast<double>(clusterTime) + relative;
}

} // namespace

// The constructor walks top-level elements and stops at the first Cluster, leaving the source at
// that cluster's first child, where nextSample resumes. A later Info with a scale or a later
// Tracks replaces what an earlier one gave.
MatroskaReader::MatroskaReader(const std::filesystem::path& url) : url_(url), source_(url) {
    byteCount_ = source_.count();
    TrackTable tracks;
    // Scale is nanoseconds per tick, so this default makes one tick one millisecond
    // (samplesFromBlock divides ticks × scale by 1e9).
    double scale = 1000000.0;
    // The walk goes on only while at least three bytes remain; a shorter tail ends it without
    // reading a header.
    while (source_.position() + 2 < byteCount_) {
        const Header header = readHeader();
        if (header.id == MatroskaID::segment) {
            // The Segment is entered, not skipped: no seek follows, so the next header read is its
            // first child. An unknown size leaves segmentEnd_ empty, and then only the end of the
            // file stops nextSample.
            segmentEnd_ = header.unknown ? std::nullopt : std::optional(source_.position() + header.size);
            continue;
        }
        if (header.id == MatroskaID::info) {
            const auto payload = readPayload(header, maxInfoBytes);
            if (const auto declared = timecodeScale(payload))
                scale = *declared;
            continue;
        }
        if (header.id == MatroskaID::tracks) {
            tracks = parseTracks(readPayload(header, maxTracksBytes));
            continue;
        }
        if (header.id == MatroskaID::cluster) {
            enterCluster(header);
            break;
        }
        if (header.unknown)
            continue; // entered: its children are met at this level
        // The declared size is checked against the bytes left before seeking, so a skip never
        // moves past the end of the file; an overstated size throws instead.
        if (header.size > byteCount_ - source_.position())
            throw MatroskaAccess::Failure::unreadable();
        source_.setPosition(source_.position() + header.size);
    }
    scale_ = scale;
    tracks_ = std::move(tracks);
    const bool hasVideo = std::any_of(tracks_.begin(), tracks_.end(), [](const auto& entry) {
        return entry.second.kind == Track::Kind::video;
    });
    // A file with audio tracks but no video track is refused here, before any sample is read.
    if (!hasVideo)
        throw MatroskaAccess::Failure::unreadable();
}

// Reads an ID and then a size; if either fails, the position goes back to the header start before
// the throw. The unknown flag comes from the size's value together with its encoded length.
MatroskaReader::Header MatroskaReader::readHeader() {
    const auto start = source_.position();
    const auto id = source_.readVint(false);
    const auto size = id ? source_.readVint(true) : std::nullopt;
    if (!id || !size) {
        source_.setPosition(start);
        throw MatroskaAccess::Failure::unreadable();
    }
    return Header{id->value, size->value, isUnknownSize(size->value, size->length)};
}

// The payload of an element read whole; an unknown size reads nothing, and a
// size above `limit` is refused before anything is allocated.
std::vector<std::uint8_t> MatroskaReader::readPayload(const Header& header, std::uint64_t limit) {
    // The limit is checked before readExactly, so an oversized declaration throws without
    // allocating its buffer.
    if (header.unknown)
        return {};
    if (header.size > limit)
        throw MatroskaAccess::Failure::unreadable();
    return source_.readExactly(static_cast<std::size_t>(header.size));
}

// clusterEnd_ counts from the first byte after the cluster header. The time resets to 0, so blocks
// placed before a Timecode child are timed from zero.
void MatroskaReader::enterCluster(const Header& header) {
    insideCluster_ = true;
    clusterUnknown_ = header.unknown;
    clusterEnd_ = header.unknown ? std::nullopt : std::optional(source_.position() + header.size);
    clusterTime_ = 0;
}

std::optional<MatroskaReader::Sample> MatroskaReader::nextSample() {
    // queued_ holds the laced frames after the first of the last block, so they are handed out
    // before anything further is read and file order is kept.
    if (!queued_.empty()) {
        Sample sample = std::move(queued_.front());
        queued_.pop_front();
        return sample;
    }
    for (;;) {
        // When the current cluster runs out, control drops back to the top level, where the next
        // header may open another Cluster; other top-level elements are entered when their size is
        // unknown and skipped otherwise.
        if (insideCluster_) {
            if (auto sample = nextClusterSample())
                return sample;
            insideCluster_ = false;
        }
        if (segmentEnd_ && source_.position() >= *segmentEnd_)
            return std::nullopt;
        if (source_.position() + 2 >= byteCount_)
            return std::nullopt;
        const Header header = readHeader();
        if (header.id == MatroskaID::cluster) {
            enterCluster(header);
            continue;
        }
        if (header.unknown)
            continue;
        if (header.size > byteCount_ - source_.position())
            throw MatroskaAccess::Failure::unreadable();
        source_.setPosition(source_.position() + header.size);
    }
}

std::optional<MatroskaReader::Sample> MatroskaReader::nextClusterSample() {
    for (;;) {
        if (clusterEnd_ && source_.position() >= *clusterEnd_)
            return std::nullopt;
        if (source_.position() + 2 >= byteCount_)
            return std::nullopt;
        // For an unknown-size cluster the next ID is peeked and the position restored, so a
        // top-level ID ends the cluster and is read again as a header by nextSample.
        if (clusterUnknown_) {
            const auto start = source_.position();
            std::optional<VintValue> next;
            try {
                next = source_.readVint(false);
            } catch (const std::exception&) {
                // Only a look-ahead: the header read below reports real trouble.
            }
            source_.setPosition(start);
            if (next && endsUnknownCluster(next->value))
                return std::nullopt;
        }
        Header header = readHeader();
        // An unknown-size child is given no payload: readPayload returns nothing for it, and the
        // loop goes on with the bytes after its header as further cluster children.
        if (header.unknown)
            header.size = 0;
        // A header that reaches past the declared cluster end ends the cluster.
        if (clusterEnd_ && *clusterEnd_ < source_.position())
            return std::nullopt;

        std::vector<Sample> found;
        if (header.id == MatroskaID::timecode) {
            // The Timecode value becomes the base time of every later block in this cluster until
            // another Timecode replaces it.
            clusterTime_ = bigEndianUnsigned(readPayload(header, maxTimecodeBytes));
            continue;
        } else if (header.id == MatroskaID::blockGroup) {
            found = samplesFromBlockGroup(readPayload(header, maxBlockBytes), clusterTime_);
        } else if (header.id == MatroskaID::simpleBlock) {
            found = samplesFromBlock(readPayload(header, maxBlockBytes), clusterTime_, std::nullopt,
                                     std::nullopt);
        } else {
            if (header.unknown)
                continue;
            if (header.size > byteCount_ - source_.position())
                throw MatroskaAccess::Failure::unreadable();
            source_.setPosition(source_.position() + header.size);
            continue;
        }
        if (found.empty())
            continue;
        // With laced blocks only the first frame is returned now; frames 1 to n-1 wait in queued_
        // for the next calls.
        for (std::size_t i = 1; i < found.size(); ++i)
            queued_.push_back(std::move(found[i]));
        return std::move(found.front());
    }
}

// The last Block and last BlockDuration of the group count. Any ReferenceBlock marks the frames as
// not a keyframe; without one they are keyframes, and the flags byte is not consulted.
std::vector<MatroskaReader::Sample> MatroskaReader::samplesFromBlockGroup(std::span<const std::uint8_t> group,
                                                                          std::uint64_t clusterTime) const {
    std::optional<std::uint64_t> duration;
    std::optional<std::span<const std::uint8_t>> block;
    bool referenced = false;
    for (const auto& child : ebmlSpans(group)) {
        const auto payload = group.subspan(child.start, child.end - child.start);
        if (child.id == MatroskaID::blockDuration)
            duration = bigEndianUnsigned(payload);
        else if (child.id == MatroskaID::block)
            block = payload;
        else if (child.id == MatroskaID::referenceBlock)
            referenced = true;
    }
    if (!block)
        return {};
    return samplesFromBlock(*block, clusterTime, duration, !referenced);
}

std::vector<MatroskaReader::Sample> MatroskaReader::samplesFromBlock(std::span<const std::uint8_t> block,
                                                                     std::uint64_t clusterTime,
                                                                     std::optional<std::uint64_t> duration,
                                                                     std::optional<bool> keyframe) const {
    // Blocks under 5 bytes, an unreadable track number, or too few bytes for the time and flags
    // give no samples rather than an error.
    if (block.size() < 5)
        return {};
    const auto track = readVintAt(block, 0, true);
    if (!track)
        return {};
    const auto length = static_cast<std::size_t>(track->length);
    if (block.size() < length + 3)
        return {};
    // The relative time is a big-endian signed 16-bit value: bytes 0xFF 0xEC give -20 ticks.
    const auto relative =
        static_cast<std::int16_t>(static_cast<std::uint16_t>((block[length] << 8) | block[length + 1]));
    const std::uint8_t flags = block[length + 2];
    // Bits 1 and 2 of the flags select the lacing: flags 0x06 give 3, EBML lacing. Bit 0x80 is the
    // keyframe bit, used only when the caller gave no keyframe value, as for SimpleBlock.
    auto frames = splitLaces(block.subspan(length + 3), (flags >> 1) & 3);
    const bool isKeyframe = keyframe.value_or((flags & 0x80) != 0);
    // Example: clusterTime 1000, relative 500 and scale 1000000 give 1500 × 1000000 / 1e9 = 1.5
    // seconds.
    const double start = tickSum(clusterTime, relative) * scale_ / 1e9;
    // Track numbers in blocks have at most 56 bits, so they always fit.
    const auto number = static_cast<std::int64_t>(track->value);
    double step = 0;
    // A BlockDuration in ticks wins: 40 ticks at scale 1000000 give 0.04 s. Otherwise the track's
    // default duration applies, and a track number missing from the table leaves the step at 0.
    if (duration) {
        step = static_cast<double>(*duration) * scale_ / 1e9;
    } else if (const auto entry = tracks_.find(number); entry != tracks_.end()) {
        step = entry->second.defaultDuration;
    }
    return samples(std::move(frames), number, isKeyframe, start, step);
}

std::vector<MatroskaReader::Sample> MatroskaReader::samples(std::vector<std::vector<std::uint8_t>> frames,
                                                            std::int64_t track, bool keyframe, double start,
                                                            double step) {
    std::vector<Sample> result;
    result.reserve(frames.size());
    // Example: start 1.5, step 0.04 and three frames give times 1.5, 1.54 and 1.58, each with
    // duration 0.04; only frame 0 can carry the keyframe flag.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        result.push_back(Sample{track, start + static_cast<double>(i) * step, step, i == 0 && keyframe,
                                std::move(frames[i])});
    }
    return result;
}

} // namespace quillmark
