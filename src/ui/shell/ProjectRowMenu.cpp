/*
 * Turns the entry table into a QMenu owned by the parent widget and runs a chosen entry through
 * AppState's folder actions or deletion. Each action holds only the project id and its own copy of
 * the entry, so runProjectMenuEntry finds the project again at the moment of the click.
 */
#include "ui/shell/ProjectRowMenu.h"

#include <QMenu>

#include "app/AppState.h"
#include "app/folders/FolderActions.h"

namespace quillmark {

QMenu* makeProjectRowMenu(AppState& state, const Uuid& projectID, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const QuillmarkProject* project = state.project(projectID);
    if (!project)
        return menu;
    for (const ProjectMenuEntry& entry : projectMenuEntries(*project)) {
        if (entry.action == ProjectMenuAction::divider) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(entry.title));
        action->setProperty("destructive", entry.destructive);
        // The menu is the connection's context, so the connection ends with the menu; state is
        // held by reference and must outlive the menu.
        QObject::connect(action, &QAction::triggered, menu,
                         [&state, projectID, entry] { runProjectMenuEntry(state, projectID, entry); });
    }
    return menu;
}

void runProjectMenuEntry(AppState& state, const Uuid& projectID, const ProjectMenuEntry& entry) {
    if (!state.project(projectID))
        return;
    // Selecting runs the selection change, which may alter the project list, so the project is
    // looked up again afterwards instead of reusing the first lookup.
    if (entry.selectsFirst)
        state.setSelectedProjectID(projectID);
    // A copy: the actions may change the project list while they run.
    const QuillmarkProject* found = state.project(projectID);
    if (!found)
        return;
    const QuillmarkProject project = *found;
    using A = ProjectMenuAction;
    switch (entry.action) {
    case A::revealMaster:
        state.folders().revealBookmark(project.sourceBookmark);
        break;
    case A::revealSong:
        state.folders().revealSong(&project);
        break;
    case A::revealStills:
        state.folders().revealStills(&project);
        break;
    case A::chooseProjectCache:
        state.folders().chooseProjectCacheFolder();
        break;
    case A::revealCache:
        state.folders().revealCacheFolder(&project, true);
        break;
    case A::revealVocals:
        state.folders().revealStem(false, &project);
        break;
    case A::revealInstrumental:
        state.folders().revealStem(true, &project);
        break;
    case A::revealClip:
        // This entry selected the project first, so only the clip's position in extraClipNames is
        // passed.
        state.folders().revealExtraClip(entry.clipIndex);
        break;
    case A::revealExportFolder:
        state.folders().revealExportFolder(&project);
        break;
    case A::deleteProject:
        // The Delete entry selects first, so the selected project here is this row's project.
        state.deleteSelectedProject();
        break;
    case A::divider:
        break;
    }
}

} // namespace quillmark
