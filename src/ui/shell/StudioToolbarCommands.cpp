/*
 * Turns a chosen toolbar menu item into one call on the model. Commands that map to a PackJob are
 * started on the pack job controller and return early. A switch sends every other command to
 * AppState or one of its controllers: master, folders, pack job, exports or share. The two sheet
 * commands set one flag in a copy of the sheet state and write the copy back.
 */
#include "ui/shell/StudioToolbarCommands.h"

#include "app/AppState.h"
#include "app/folders/FolderActions.h"
#include "app/share/ShareController.h"
#include "app/exports/ExportController.h"
#include "app/pack/PackJobController.h"
#include "app/master/MasterSession.h"

namespace quillmark {
namespace {

// Copies the sheet state, sets the one member the pointer-to-member names and writes the whole
// copy back through setSheets, so the other sheet flags keep their values.
void showSheet(AppState& state, bool SheetState::*flag) {
    SheetState sheets = state.sheets();
    sheets.*flag = true;
    state.setSheets(sheets);
}

} // namespace

void runToolbarCommand(AppState& state, const QuillmarkProject& shown, const ToolbarMenuItem& item) {
    // toolbarPackJob returns a job only for addVersions, replaceBatch, the two stem splits and
    // transcribeLyrics; those start here and never reach the switch.
    if (const std::optional<PackJob> job = toolbarPackJob(item.command)) {
        state.packJob().startPack(*job);
        return;
    }
    // The model's own copy when it still has the project, so an action sees
    // the project as it is now.
    const QuillmarkProject* current = state.project(shown.id);
    const QuillmarkProject& project = current ? *current : shown;
    using C = ToolbarCommand;
    // Each case returns its void call directly, so no case falls through into the next.
    switch (item.command) {
    case C::chooseMaster:
        return state.master().chooseMaster();
    case C::chooseSong:
        return state.chooseSong();
    case C::newProjectsFromVideos:
        return state.newProjectsFromVideos();
    case C::addClips:
        return state.addClips();
    case C::revealMaster:
        return state.folders().revealBookmark(project.sourceBookmark);
    case C::revealSong:
        return state.folders().revealSong(&project);
    case C::generateHeroes:
        return state.packJob().selectHeroes();
    case C::generateStills:
        return state.packJob().scoreStills();
    case C::analyzeBestMoments:
        return state.packJob().analyzeBestMoments();
    case C::generateClips:
        return state.packJob().findClips();
    case C::generateSocialVerticals:
        return state.packJob().runBatch();
    case C::analyzeTimeline:
        return state.packJob().analyzeTimeline();
    case C::revealStillsFolder:
        return state.folders().revealStills(&project);
    case C::revealFullStills:
        return state.folders().revealFullResolutionStills(&project);
    case C::revealFullVideos:
        return state.folders().revealFullResolutionVideos(&project);
    case C::revealVocals:
        // The flag picks the stem: false reveals the vocals and true the instrumental.
        return state.folders().revealStem(false, &project);
    case C::revealInstrumental:
        return state.folders().revealStem(true, &project);
    // clipIndex is the item's position in extraClipNames, set when the Files menu was built, and
    // is passed on as a signed index.
    case C::revealClip:
        // Acts on the selected project, which is the one shown.
        return state.folders().revealExtraClip(static_cast<std::ptrdiff_t>(item.clipIndex));
    case C::revealExportFolder:
        return state.folders().revealExportFolder(&project);
    case C::chooseProjectCache:
        return state.folders().chooseProjectCacheFolder();
    case C::revealCache:
        return state.folders().revealCacheFolder(&project);
    case C::showExportSheet:
        return showSheet(state, &SheetState::isShowingExport);
    case C::exportSocialSizes:
        return state.exports().exportSocialSizesForSelection();
    case C::exportSocialClips:
        return state.exports().exportSocialVersions();
    case C::showShareSheet:
        return showSheet(state, &SheetState::isShowingShare);
    case C::revealShareFolder:
        return state.share().revealShareFolder(&project);
    case C::addVersions:
    // These five are the commands toolbarPackJob turns into a job, so they have already been
    // started before the switch.
    case C::replaceBatch:
    case C::splitStems:
    case C::splitStemsAndLyrics:
    case C::transcribeLyrics:
        return; // started above
    }
}

} // namespace quillmark
