/*
 * Gives each grant failure case its user-facing sentence, used as the exception's what() text.
 */
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {

const char* BookmarkError::what() const noexcept {
    switch (case_) {
    case cancelled:
        return "Selection was cancelled.";
    case unavailable:
        return "Quillmark could not access the selected item.";
    case stale:
        return "The saved file permission expired. Select the item again.";
    case timedOut:
        return "The master took too long to open. Drop the file again or choose another.";
    }
    // Reached only with a value outside the four cases, which then gets the same wording as
    // unavailable.
    return "Quillmark could not access the selected item.";
}

} // namespace quillmark
