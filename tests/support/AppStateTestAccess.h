#pragma once

// The tests' way into the application model's private state: setting up a
// situation directly and waiting for the save worker.

#include "app/AppState.h"
#include "app/master/MasterSession.h"

namespace quillmark {

struct AppStateTestAccess {
    // The project list itself, for orders the model's actions never make (a
    // reorder); the caller emits projectsChanged.
    static std::vector<QuillmarkProject>& projects(AppState& model) { return model.projects_; }
    static SheetState& sheets(AppState& model) { return model.sheets_; }
    static ShareState& share(AppState& model) { return model.share_; }
    static ReviewState& review(AppState& model) { return model.review_; }
    static PackJobState& packJob(AppState& model) { return model.packJob_; }
    static MasterAccessState& master(AppState& model) { return model.master().state_; }
    static MasterTasks& masterTasks(AppState& model) { return model.master().tasks_; }
    // The master session's landing points of its workers.
    static void storeOnDemandThumbnail(AppState& model, const QImage& picture, const Uuid& stillID) {
        model.master().storeOnDemandThumbnail(picture, stillID);
    }
    static void applyDarkFrameRescores(AppState& model, const std::map<Uuid, WallPreview::Glance>& glances,
                                       const Uuid& projectID) {
        model.master().applyDarkFrameRescores(glances, projectID);
    }
    static AppTasks& tasks(AppState& model) { return model.tasks_; }
    static PackStageWork& packStageWork(AppState& model) { return *model.packStageWork_; }

    // Blocks until the save worker has written everything handed to it.
    static void flushWrites(AppState& model) { model.saver_.flush(); }
};

namespace test {
using quillmark::AppStateTestAccess;
} // namespace test

} // namespace quillmark
