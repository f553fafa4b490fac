#pragma once

// The tests' way into the application model's private state: setting up a
// situation directly and waiting for the save worker.

#include "app/AppState.h"
#include "app/share/ShareController.h"
#include "app/rescue/RescueController.h"
#include "app/exports/ExportController.h"

namespace quillmark {

struct AppStateTestAccess {
    // The project list itself, for orders the model's actions never make (a
    // reorder); the caller emits projectListChanged.
    static std::vector<QuillmarkProject>& projects(AppState& model) { return model.projects_; }
    static SheetState& sheets(AppState& model) { return model.sheets_; }
    static ShareState& share(AppState& model) { return model.share().state_; }
    static ReviewState& review(AppState& model) { return model.review_; }
    static PackJobState& packJob(AppState& model) { return model.packJob_; }
    static MasterAccessState& master(AppState& model) { return model.masterAccess_; }
    static AppTasks& tasks(AppState& model) { return model.tasks_; }
    static const TaskHandle& bulkUpscaleTask(AppState& model) { return model.rescue().bulkUpscaleTask_; }
    static PackStageWork& packStageWork(AppState& model) { return *model.packStageWork_; }
    // The download slot of the exports.
    static TaskHandle& viewDownloadTask(ExportController& exports) { return exports.viewDownloadTask; }

    // Blocks until the save worker has written everything handed to it.
    static void flushWrites(AppState& model) { model.saver_.flush(); }
};

namespace test {
using quillmark::AppStateTestAccess;
} // namespace test

} // namespace quillmark
