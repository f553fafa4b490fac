/*
 * Checks whether one chosen audio stream decodes to a frame with samples. It opens the file,
 * rejects an index that is out of range or not audio, and decodes until the first non-empty frame.
 * Any std::exception gives false, except that checkStop in the handler turns a requested stop into
 * Cancelled.
 */
#include "platform/media/AudioTrackDecoding.h"

#include <exception>

#include "platform/foundation/Cancelled.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/MediaInput.h"
#include "platform/media/StreamDecoder.h"

namespace quillmark::media {

bool decodesAudioFrame(const std::filesystem::path& path, int streamIndex, std::stop_token stop) {
    try {
        MediaInput input(path, stop);
        if (streamIndex < 0 || streamIndex >= static_cast<int>(input.context()->nb_streams) ||
            input.context()->streams[streamIndex]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            return false;
        StreamDecoder decoder(input, streamIndex);
        Frame frame = makeFrame();
        while (decoder.receive(frame.get())) {
            // Frames with zero samples don't count; they are released and decoding continues.
            if (frame->nb_samples > 0)
                return true;
            av_frame_unref(frame.get());
        }
        return false;
    } catch (const std::exception&) {
        // A stop during the read may surface as some other exception; checking here makes
        // cancellation take precedence over false.
        checkStop(stop);
        return false;
    }
}

} // namespace quillmark::media
