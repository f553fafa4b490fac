#include "ui/shell/StudioToolbarCommands.h"

#include "app/AppState.h"
#include "app/master/MasterSession.h"

namespace quillmark {
namespace {

void showSheet(AppState& state, bool SheetState::*flag) {
    SheetState sheets = state.sheets();
    sheets.*flag = true;
    state.setSheets(sheets);
}

} // namespace

void runToolbarCommand(AppState& state, const QuillmarkProject& shown, const ToolbarMenuItem& item) {
    if (const std::optional<PackJob> job = toolbarPackJob(item.command)) {
        state.startPack(*job);
        return;
    }
    // The model's own copy when it still has the project, so an action sees
    // the project as it is now.
    const QuillmarkProject* current = state.project(shown.id);
    const QuillmarkProject& project = current ? *current : shown;
    using C = ToolbarCommand;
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
        return state.revealBookmark(project.sourceBookmark);
    case C::revealSong:
        return state.revealSong(&project);
    case C::generateHeroes:
        return state.selectHeroes();
    case C::generateStills:
        return state.scoreStills();
    case C::analyzeBestMoments:
        return state.analyzeBestMoments();
    case C::generateClips:
        return state.findClips();
    case C::generateSocialVerticals:
        return state.runBatch();
    case C::analyzeTimeline:
        return state.analyzeTimeline();
    case C::revealStillsFolder:
        return state.revealStills(&project);
    case C::revealFullStills:
        return state.revealFullResolutionStills(&project);
    case C::revealFullVideos:
        return state.revealFullResolutionVideos(&project);
    case C::revealVocals:
        return state.revealStem(false, &project);
    case C::revealInstrumental:
        return state.revealStem(true, &project);
    case C::revealClip:
        // Acts on the selected project, which is the one shown.
        return state.revealExtraClip(static_cast<std::ptrdiff_t>(item.clipIndex));
    case C::revealExportFolder:
        return state.revealExportFolder(&project);
    case C::chooseProjectCache:
        return state.chooseProjectCacheFolder();
    case C::revealCache:
        return state.revealCacheFolder(&project);
    case C::showExportSheet:
        return showSheet(state, &SheetState::isShowingExport);
    case C::exportSocialSizes:
        return state.exportSocialSizesForSelection();
    case C::exportSocialClips:
        return state.exportSocialVersions();
    case C::showShareSheet:
        return showSheet(state, &SheetState::isShowingShare);
    case C::revealShareFolder:
        return state.revealShareFolder(&project);
    case C::addVersions:
    case C::replaceBatch:
    case C::splitStems:
    case C::splitStemsAndLyrics:
    case C::transcribeLyrics:
        return; // started above
    }
}

} // namespace quillmark
