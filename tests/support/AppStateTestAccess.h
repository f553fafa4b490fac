#pragma once

// The tests' way into the application model's private state: setting up a
// situation directly and waiting for the save worker.

#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "app/rescue/RescueController.h"
#include "app/share/ShareController.h"

namespace quillmark {

struct AppStateTestAccess {
    // The project list itself, for orders the model's actions never make (a
    // reorder); the caller emits projectListChanged.
    static std::vector<QuillmarkProject>& projects(AppState& model) { return model.projects_; }
    static SheetState& sheets(AppState& model) { return model.sheets_; }
    static ShareState& share(AppState& model) { return model.share().state_; }
    static ReviewState& review(AppState& model) { return model.review_; }
    // The library switch as a start-up load sets it, announced.
    static void setApplyingLibrary(AppState& model, bool applying) {
        model.updateLibraryFile([&](LibraryFileState& state) { state.isApplyingLibrary = applying; });
    }
    static PackJobState& packJob(AppState& model) { return model.packJob().state_; }
    static MasterAccessState& master(AppState& model) { return model.master().state_; }
    static MasterTasks& masterTasks(AppState& model) { return model.master().tasks_; }
    // The master session's landing points of its workers.
    static void applyDarkFrameRescores(AppState& model, const std::map<Uuid, WallPreview::Glance>& glances,
                                       const Uuid& projectID) {
        model.master().applyDarkFrameRescores(glances, projectID);
    }
    static AppTasks& tasks(AppState& model) { return model.tasks_; }
    // The Rescue state the views show; the caller emits the controller's changed().
    static RescueState& rescue(AppState& model) { return model.rescue().state_; }
    // The unstored follow-up tasks of the store (intake, drops).
    static const BackgroundTasks& attachTasks(AppState& model) { return model.attachTasks_; }
    static const TaskHandle& bulkUpscaleTask(AppState& model) { return model.rescue().bulkUpscaleTask_; }
    // The download slot of the exports.
    static TaskHandle& viewDownloadTask(ExportController& exports) { return exports.viewDownloadTask; }
    static PackStageWork& packStageWork(AppState& model) { return *model.packJob().packStageWork_; }
    static PackJobController::Tasks& packTasks(AppState& model) { return model.packJob().tasks_; }
    // The tagging passes and naming grabs of the pack job.
    static const BackgroundTasks& packWorkers(AppState& model) { return model.packJob().workers_; }

    // The pack job's landing points, called as its workers and stages would.
    static void startStemClock(AppState& model, const Uuid& projectID, std::uint64_t generation) {
        model.packJob().startStemClock(projectID, generation);
    }
    static void refreshStemWatch(AppState& model, std::uint64_t generation) {
        model.packJob().refreshStemWatch(generation);
    }
    static void noteStemSplitSignal(AppState& model, const StemSplitSignal& signal, const Uuid& projectID,
                                    std::uint64_t generation) {
        model.packJob().noteStemSplitSignal(signal, projectID, generation);
    }
    static void stopStemWatch(AppState& model, std::uint64_t generation) {
        model.packJob().stopStemWatch(generation);
    }
    static void finishPackJob(AppState& model, const PackJob& job, const Uuid& projectID, bool songOnly) {
        model.packJob().finishPackJob(job, projectID, songOnly);
    }
    static void announceClipCount(AppState& model, const Uuid& projectID) {
        model.packJob().announceClipCount(projectID);
    }

    // Blocks until the save worker has written everything handed to it.
    static void flushWrites(AppState& model) { model.saver_.flush(); }
};

namespace test {
using quillmark::AppStateTestAccess;
} // namespace test

} // namespace quillmark
