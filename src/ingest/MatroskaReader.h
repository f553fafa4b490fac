#pragma once

// Demultiplexer for Matroska and WebM masters: opens the file, reads its track
// table and time scale, and hands out compressed samples of every track in file
// order. It only reads; every content problem throws MatroskaAccess::Failure with
// the read sentence, file-system errors pass as std::filesystem::filesystem_error.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "ingest/ByteSource.h"
#include "ingest/Ebml.h"
#include "ingest/MasterCodec.h"
#include "ingest/MatroskaTrack.h"

namespace quillmark {

class MatroskaReader {
  public:
    using Track = MatroskaTrack;
    using Sample = MatroskaSample;
    using Span = EbmlSpan;
    using TrackTable = std::map<std::int64_t, Track>;

    // Largest payloads read whole. Real Info elements hold a few hundred bytes and
    // real Tracks a few kilobytes; the largest real frames (8K intra pictures) stay
    // well below the block limit. A larger declared size is a read failure, so a
    // damaged or hostile file never makes the reader allocate more than these.
    static constexpr std::uint64_t maxInfoBytes = 1u << 20;     // 1 MiB
    static constexpr std::uint64_t maxTracksBytes = 16u << 20;  // 16 MiB
    static constexpr std::uint64_t maxTimecodeBytes = 1u << 20; // 1 MiB
    static constexpr std::uint64_t maxBlockBytes = 64u << 20;   // 64 MiB

    // Opens the file and walks its top level up to the first Cluster. Throws
    // when the file cannot be read or has no video track.
    explicit MatroskaReader(const std::filesystem::path& url);

    const std::filesystem::path& url() const { return url_; }
    const TrackTable& tracks() const { return tracks_; }
    std::uint64_t byteCount() const { return byteCount_; }
    std::uint64_t position() const { return source_.position(); }
    double scale() const { return scale_; }

    // The next sample of any track in file order; none at the end.
    std::optional<Sample> nextSample();

    // Codec of the first video track of a Matroska/WebM file; throws like the open.
    static MasterCodec videoCodec(const std::filesystem::path& url);

    // Element helpers on bytes in memory.
    static std::optional<VintAt> vint(std::span<const std::uint8_t> bytes, std::size_t offset,
                                      bool stripMarker) {
        return readVintAt(bytes, offset, stripMarker);
    }
    static std::vector<Span> spans(std::span<const std::uint8_t> payload) { return ebmlSpans(payload); }
    // The first non-zero TimecodeScale of an Info payload.
    static std::optional<double> timecodeScale(std::span<const std::uint8_t> info);
    // The track table of a Tracks payload; never fails.
    static TrackTable parseTracks(std::span<const std::uint8_t> tracksPayload);

    // Samples of one BlockGroup or Block/SimpleBlock payload, timed with the
    // reader's scale and track table.
    std::vector<Sample> samplesFromBlockGroup(std::span<const std::uint8_t> group,
                                              std::uint64_t clusterTime) const;
    std::vector<Sample> samplesFromBlock(std::span<const std::uint8_t> block, std::uint64_t clusterTime,
                                         std::optional<std::uint64_t> duration,
                                         std::optional<bool> keyframe) const;
    // Frame i of one block starts at start + i × step; only frame 0 may be a keyframe.
    static std::vector<Sample> samples(std::vector<std::vector<std::uint8_t>> frames, std::int64_t track,
                                       bool keyframe, double start, double step);

  private:
    struct Header {
        std::uint64_t id = 0;
        std::uint64_t size = 0;
        bool unknown = false;
    };
    Header readHeader();
    std::optional<Sample> nextClusterSample();
    std::vector<std::uint8_t> readPayload(const Header& header, std::uint64_t limit);
    void enterCluster(const Header& header);

    std::filesystem::path url_;
    TrackTable tracks_;
    std::uint64_t byteCount_ = 0;
    ByteSource source_;
    double scale_ = 1000000.0;
    std::optional<std::uint64_t> segmentEnd_;
    std::optional<std::uint64_t> clusterEnd_;
    bool clusterUnknown_ = false;
    std::uint64_t clusterTime_ = 0;
    bool insideCluster_ = false;
    std::deque<Sample> queued_;
};

} // namespace quillmark
