/*
 * Recognises the audio-repair notices by two exact sentences or by the prefix shared by the
 * file-audio notices.
 */
#include "app/intake/StatusTexts.h"

namespace quillmark {

bool isAudioRepairText(std::string_view text) {
    return text == "The picture was not re-encoded. The audio was made playable." ||
           text == "The picture was not re-encoded. Making the audio playable." ||
           text.starts_with("This file's audio is ");
}

} // namespace quillmark
