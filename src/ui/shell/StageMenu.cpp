/*
 * Fills the stage's context menu: still export items for the stage still at the given time, then
 * reveal actions for the project's master, song and both stems. The actions capture only the state
 * pointer and the project's ID, never the project reference. A project that is removed before the
 * choice therefore makes its action do nothing.
 */
#include "ui/shell/StageMenu.h"

#include <QMenu>

#include "app/AppState.h"
#include "app/folders/FolderActions.h"
#include "ui/kit/ExportMenus.h"
#include "ui/shell/MasterStageRules.h"

namespace quillmark {

void fillStageMenu(QMenu& menu, AppState& state, const QuillmarkProject& project, double seconds) {
    AppState* model = &state;
    const Uuid projectID = project.id;
    // There may be no still at this time; the export items then get no still ID.
    const auto still = stageStill(&project, seconds);
    addStillExportItems(menu, state,
                        StillMenuInput{seconds, FrameCropMode::source,
                                       still ? std::optional<Uuid>(still->id) : std::nullopt, true});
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
    // One loop makes both stem items: false gives Reveal Vocals and true gives Reveal
    // Instrumental, and the same flag is passed on to revealStem.
    for (const bool instrumental : {false, true})
        menu.addAction(instrumental ? QStringLiteral("Reveal Instrumental") : QStringLiteral("Reveal Vocals"),
                       &menu, [model, projectID, instrumental] {
                           if (const QuillmarkProject* found = model->project(projectID))
                               model->folders().revealStem(instrumental, found);
                       });
}

} // namespace quillmark
