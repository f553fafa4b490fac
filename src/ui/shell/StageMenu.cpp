#include "ui/shell/StageMenu.h"

#include <QMenu>

#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "app/folders/FolderActions.h"
#include "ui/shell/MasterStageRules.h"

namespace quillmark {

void fillStageMenu(QMenu& menu, AppState& state, const QuillmarkProject& project, double seconds) {
    AppState* model = &state;
    const Uuid projectID = project.id;
    // STILL EXPORT ITEMS: the shared still-export entries go here once they
    // are in the tree; until then the one plain export at the time.
    menu.addAction(QStringLiteral("Export Still"), &menu, [model, seconds] {
        model->exports().exportStill(seconds, FrameCropMode::source, std::nullopt, false);
    });
    menu.addSeparator();
    // Each reveal looks the project up again when chosen.
    menu.addAction(QStringLiteral("Reveal Master"), &menu, [model, projectID] {
        if (const QuillmarkProject* found = model->project(projectID))
            model->folders().revealBookmark(found->sourceBookmark);
    });
    menu.addAction(QStringLiteral("Reveal Song"), &menu, [model, projectID] {
        if (const QuillmarkProject* found = model->project(projectID))
            model->folders().revealSong(found);
    });
    for (const bool instrumental : {false, true})
        menu.addAction(instrumental ? QStringLiteral("Reveal Instrumental") : QStringLiteral("Reveal Vocals"),
                       &menu, [model, projectID, instrumental] {
                           if (const QuillmarkProject* found = model->project(projectID))
                               model->folders().revealStem(instrumental, found);
                       });
}

} // namespace quillmark
