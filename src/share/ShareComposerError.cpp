/*
 * Gives the user-facing message for each Share refusal.
 */
#include "share/ShareComposerError.h"

namespace quillmark {

// noPack and noImages share one message, and cannotPreview breaks out to the final return, which
// also gives a message for any value outside the enum.
const char* ShareComposerError::what() const noexcept {
    switch (case_) {
    case Case::noPack:
    case Case::noImages:
        return "Export a pack first so Share can reuse the proofs. Masters stay on this computer.";
    case Case::invalidPasscode:
        return "Passcode must be letters and numbers.";
    case Case::cannotWrite:
        return "The Share folder could not be written.";
    case Case::cannotPreview:
        break;
    }
    return "The local preview server could not start. Open index.html instead.";
}

} // namespace quillmark
