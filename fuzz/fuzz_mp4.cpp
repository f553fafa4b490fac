// MP4 atom reading: the top-level scan for the movie atom and the inspection of
// its first sound track, also on the raw input taken as a movie atom.

#include <cstddef>
#include <cstdint>
#include <span>

#include "MemoryFile.h"
#include "ingest/MovieAudioInspection.h"
#include "ingest/Mp4Atoms.h"
#include "ingest/MpegAudio.h"

using namespace quillmark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::memoryFile(data, size);
    const auto inspectAll = [&](std::span<const std::uint8_t> moov) {
        const auto inspection = MovieAudioRepair::inspectAudio(moov, path);
        if (inspection.track)
            MovieAudioRepair::aacFormat(*inspection.track);
    };
    if (const auto moov = MovieAudioRepair::readMovieHeader(path))
        inspectAll(*moov);
    inspectAll(std::span<const std::uint8_t>(data, size));
    return 0;
}
