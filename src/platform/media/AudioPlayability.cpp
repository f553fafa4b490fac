/*
 * Decides playability by codec name: any codec outside the movie family passes, and inside it only
 * "aac", "mp3", "alac" and names starting with "pcm_" pass.
 */
#include "platform/media/AudioPlayability.h"

#include <array>

namespace quillmark::media {

bool isPlayableAudioCodec(std::string_view codecName, bool inMovieFamily) {
    if (!inMovieFamily)
        return true;
    static constexpr std::array<std::string_view, 3> playable{"aac", "mp3", "alac"};
    for (auto name : playable)
        if (codecName == name)
            return true;
    return codecName.starts_with("pcm_");
}

} // namespace quillmark::media
