#include "app/AppState.h"

namespace quillmark {

void AppState::stopAndJoinJobs() {
    attachTasks_.stopAll();
    exportTasks_.stopAll();
    rescueTasks_.stopAll();
    tasks_.stopAll();
}

void AppState::stopSharePreview() {
    if (!share_.shareServer)
        return;
    share_.shareServer->stop();
    updateShare([](ShareState& share) {
        share.shareServer.reset();
        share.sharePreviewURL.reset();
    });
}

} // namespace quillmark
