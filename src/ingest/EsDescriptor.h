#pragma once

// The MPEG-4 elementary stream descriptor (ISO/IEC 14496-1) that carries an AAC
// decoder configuration as the magic cookie of an MP4 audio input.

#include <cstdint>
#include <span>
#include <vector>

namespace quillmark {

// A bare AudioSpecificConfig of 1 to 32 bytes wrapped into an ES_Descriptor
// (ES_ID 2, MPEG-4 audio, 128 kbit/s, SL predefined 2). Empty bytes, bytes that
// already are a descriptor (first byte 3) and longer bytes are returned unchanged.
std::vector<std::uint8_t> esdsDescriptor(std::span<const std::uint8_t> config);

} // namespace quillmark
