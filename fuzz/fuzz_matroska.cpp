// The EBML walk: container sniff, reader open with tracks, every sample with its
// lacing, and the format descriptions and NAL conversion the remux applies.

#include <cstddef>
#include <cstdint>
#include <span>

#include "MemoryFile.h"
#include "ingest/ContainerSniff.h"
#include "ingest/MatroskaFailure.h"
#include "ingest/MatroskaFormats.h"
#include "ingest/MatroskaLacing.h"
#include "ingest/MatroskaReader.h"

using namespace quillmark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // Each parser is fed the raw bytes directly and its result is dropped; only the parsing itself
    // is exercised.
    sniffContainer(bytes);
    // Track parsing runs on the bytes even when the reader below fails to open.
    for (const auto& [number, track] : MatroskaReader::parseTracks(bytes)) {
        videoFormat(track);
        audioFormat(track);
    }
    // The first byte's low two bits give the lacing mode and the remaining bytes are the laced
    // block; empty input has no mode byte.
    if (!bytes.empty())
        splitLaces(bytes.subspan(1), bytes[0] & 3);

    // Matroska failures and file system errors are expected from bad input and swallowed; any
    // other exception reaches the fuzzer.
    try {
        MatroskaReader reader(fuzz::memoryFile(data, size));
        for (const auto& [number, track] : reader.tracks()) {
            videoFormat(track);
            audioFormat(track);
        }
        while (auto sample = reader.nextSample()) {
            // NAL conversion runs only on samples of a known video track, with that track's length
            // size.
            const auto track = reader.tracks().find(sample->trackNumber);
            if (track != reader.tracks().end() && track->second.kind == MatroskaTrack::Kind::video)
                lengthPrefixedNALUnits(sample->data, track->second.lengthSize);
        }
    } catch (const MatroskaAccess::Failure&) {
    } catch (const std::filesystem::filesystem_error&) {
    }
    return 0;
}
