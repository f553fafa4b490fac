#include "ingest/EsDescriptor.h"

namespace quillmark {

std::vector<std::uint8_t> esdsDescriptor(std::span<const std::uint8_t> config) {
    if (config.empty() || config[0] == 3 || config.size() > 32)
        return {config.begin(), config.end()};
    const auto n = static_cast<std::uint8_t>(config.size());
    std::vector<std::uint8_t> out{
        0x03, static_cast<std::uint8_t>(n + 23), // ES_Descriptor
        0x00, 0x02,                              // ES_ID 2
        0x00,                                    // no flags
        0x04, static_cast<std::uint8_t>(n + 15), // DecoderConfigDescriptor
        0x40,                                    // MPEG-4 audio
        0x15,                                    // audio stream
        0x00, 0x00,
        0x00, // buffer size
        0x00, 0x01,
        0xF4, 0x00, // maximum bit rate 128000
        0x00, 0x01,
        0xF4, 0x00, // average bit rate 128000
        0x05, n,    // DecoderSpecificInfo
    };
    out.insert(out.end(), config.begin(), config.end());
    out.insert(out.end(), {0x06, 0x01, 0x02}); // SLConfigDescriptor, predefined 2
    return out;
}

} // namespace quillmark
