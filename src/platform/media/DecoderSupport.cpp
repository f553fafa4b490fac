/*
 * Reports whether FFmpeg was built with a software AV1 decoder, by looking each one up by name.
 */
#include "platform/media/DecoderSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace quillmark::media {

bool hasAV1Decoder() {
    return avcodec_find_decoder_by_name("libdav1d") != nullptr ||
           avcodec_find_decoder_by_name("libaom-av1") != nullptr;
}

} // namespace quillmark::media
