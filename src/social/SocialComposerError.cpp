/*
 * Gives each SocialComposerError case its user-facing message.
 */
#include "social/SocialComposerError.h"

namespace quillmark {

const char* SocialComposerError::what() const noexcept {
    switch (case_) {
    case Case::noVisual:
        return "Add a master or clip collection before exporting social versions.";
    case Case::cannotWrite:
        break;
    }
    // cannotWrite breaks out to this message, which also covers any value outside the enum.
    return "A vertical MP4 could not be written.";
}

} // namespace quillmark
