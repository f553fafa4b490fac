// Local search tags on the selected project's stills and clips, asked for in
// the text prompt.

#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/pack/PackJobController.h"
#include "platform/foundation/Text.h"

namespace quillmark {

// The frame and motion variants differ only in which project method receives the keyword; both go
// through promptForKeyword.
void PackJobController::addKeywordToFrame(const Uuid& frameID) {
    promptForKeyword([&](QuillmarkProject& project, const std::string& keyword) {
        project.addKeywordToFrame(keyword, frameID);
    });
}

void PackJobController::addKeywordToMotion(const Uuid& motionID) {
    promptForKeyword([&](QuillmarkProject& project, const std::string& keyword) {
        project.addKeywordToMotion(keyword, motionID);
    });
}

// It returns without change when no text prompt is wired, when the prompt gives nothing back, or
// when the text is blank after trimming. For example, "  live " is stored as "live". The keyword
// then goes to the selected project through updateSelectedProject, which does nothing without a
// selection and schedules a debounced save.
void PackJobController::promptForKeyword(
    const std::function<void(QuillmarkProject&, const std::string&)>& apply) {
    if (!store_.services().seams.promptForText)
        return;
    const std::optional<std::string> typed =
        store_.services().seams.promptForText("Add keyword", "Local tag. Used for search in this project.");
    if (!typed)
        return;
    const std::string keyword = trimmed(*typed);
    if (keyword.empty())
        return;
    updateSelectedProject([&](QuillmarkProject& project) { apply(project, keyword); });
}

} // namespace quillmark
