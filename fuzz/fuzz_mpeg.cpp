// MPEG audio frame headers, MPEG-4 descriptors and "esds" payloads, and the
// codec rules fed from them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ingest/EsDescriptor.h"
#include "ingest/MpegAudio.h"

using namespace quillmark;
namespace repair = MovieAudioRepair;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    repair::mpegHeader(bytes);
    repair::descriptors(bytes);

    repair::SoundEntry entry;
    // The whole input is read as an esds body from offset 0 to its end, filling `entry`.
    repair::parseESDS(0, size, bytes, entry);
    // The first four bytes serve as the format code; shorter input gives an empty one.
    const std::string format =
        size >= 4 ? std::string(reinterpret_cast<const char*>(data), 4) : std::string();
    repair::classify(format, entry.objectType, entry.decoderSpecificInfo, bytes);
    repair::aacFramesPerPacket(entry.decoderSpecificInfo);
    // The raw bytes are also fed in, so this parse sees arbitrary input and not only what
    // parseESDS extracted.
    repair::aacFramesPerPacket(bytes);
    esdsDescriptor(bytes);

    MovieAudioTrack track;
    // The cookie is the parsed esds body, else the whole input.
    track.aacCookie =
        entry.esdsBody.empty() ? std::vector<std::uint8_t>(bytes.begin(), bytes.end()) : entry.esdsBody;
    track.channels = size > 0 ? data[0] : 0;
    repair::aacFormat(track);
    return 0;
}
