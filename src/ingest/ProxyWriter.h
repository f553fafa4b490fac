#pragma once

// Writes the MP4 proxy of a Matroska/WebM master by copying its compressed
// picture (H.264, HEVC, ProRes, AV1) and its AAC sound into a movie without
// decoding. The proxy is written beside the destination as "name.partial.mp4"
// and moved into place only when complete; every failure removes the partial
// file and leaves an existing destination as it was.

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>

#include "ingest/FormatDescription.h"
#include "ingest/MatroskaReader.h"
#include "ingest/MatroskaTrack.h"
#include "ingest/PictureDecoder.h"

namespace quillmark::MatroskaAccess {

// Samples of another demuxer, in file order, for masters that are not Matroska.
struct SampleSource {
    std::function<std::optional<MatroskaSample>()> next;
    std::function<std::uint64_t()> position;
    std::uint64_t byteCount = 0;
};

struct ProxyJob {
    MatroskaReader* reader = nullptr; // else `source` supplies the samples
    SampleSource source;
    MatroskaTrack videoTrack;
    std::optional<VideoFormatDescription> videoFormat;
    std::optional<MatroskaTrack> audioTrack;
    std::optional<AudioFormatDescription> audioFormat;
    std::filesystem::path destination;
    std::function<void(double)> progress; // fractions of the bytes read, then 1.0
    // Encode mode (VP8/VP9): the job's decoder and the even proxy size. The
    // pictures are decoded and encoded again as H.264; without a decoder the
    // picture is copied.
    PictureDecoder* decoder = nullptr;
    int width = 0;
    int height = 0;
};

// W × H × 8 bits per second, at least 8,000,000 and at most 80,000,000.
std::int64_t averageBitRate(int width, int height);

// "name.mp4" → "name.partial.mp4" in the same folder.
std::filesystem::path partialURL(const std::filesystem::path& destination);

// Copies (or, in encode mode, decodes and encodes) the samples from the first
// video key frame on, in file order. Throws
// Failure for content and writer problems, the reader's and the file system's
// errors unchanged, Cancelled when `stop` is requested.
void writeProxy(ProxyJob& job, std::stop_token stop = {});

// Presentation time and duration of an audio sample in ticks of its rate:
// durations are whole packets of 1024 samples, at least one.
struct AudioTiming {
    std::int64_t presentation = 0;
    std::int64_t duration = 0;
    bool operator==(const AudioTiming&) const = default;
};
AudioTiming audioTiming(double seconds, double duration, double sampleRate);

} // namespace quillmark::MatroskaAccess
