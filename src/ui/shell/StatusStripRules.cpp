/*
 * Works out the status strip. The spinner shows only while the project is busy, and the text is
 * the status message, or the description when that is empty. The last non-empty error shows only
 * once the project is not busy.
 */
#include "ui/shell/StatusStripRules.h"

namespace quillmark {

StatusStripLook statusStripLook(const QuillmarkProject* project, const std::string& statusMessage,
                                const std::string& description) {
    StatusStripLook look;
    const bool busy = project && project->isBusy();
    look.spinner = busy;
    look.text = statusMessage.empty() ? description : statusMessage;
    if (!busy && project && project->lastError && !project->lastError->empty())
        look.errorBanner = *project->lastError;
    return look;
}

} // namespace quillmark
