#pragma once

// Which sound the platform's players take as it is. FFmpeg decodes far more
// than a player accepts inside an MP4/MOV, so the decision is made here, once:
// in the movie family only AAC, MP3, ALAC and linear PCM are playable; MPEG
// layer I/II, AC-3, E-AC-3, Opus, FLAC and the rest are not (the audio repair
// takes the MPEG layers and AAC that does not decode). Files that hold only
// sound play whatever decodes.

#include <string_view>

namespace quillmark::media {

bool isPlayableAudioCodec(std::string_view codecName, bool inMovieFamily);

} // namespace quillmark::media
