#pragma once

// The background work of the master session: one slot for each task that a
// newer one replaces, and the unstored tasks nobody cancels (follow-ups of
// attached masters, frame grabs and the stale-thumbnail pass), and the
// bounded pool of the card pictures, whose loads their views stop.

#include <QObject>

#include "app/intake/BackgroundTasks.h"
#include "app/tasks/BoundedPool.h"
#include "app/tasks/TaskHandle.h"

namespace quillmark {

struct MasterTasks {
    explicit MasterTasks(QObject* context)
        : previewResolutionTask(context), readablePreviewTask(context), motionRebuildTask(context),
          lyricAudioTask(context) {}

    // Asks every task slot to stop without waiting for it.
    void cancelAll() {
        for (TaskHandle* handle :
             {&previewResolutionTask, &readablePreviewTask, &motionRebuildTask, &lyricAudioTask})
            handle->cancel();
    }

    // Stops every task and waits for its worker, for an owner whose members
    // must outlive them.
    void stopAll() {
        cancelAll();
        attachTasks.stopAll();
        thumbnailLoads.stopAndJoin();
        for (TaskHandle* handle :
             {&previewResolutionTask, &readablePreviewTask, &motionRebuildTask, &lyricAudioTask})
            handle->stopAndJoin();
    }

    TaskHandle previewResolutionTask;
    TaskHandle readablePreviewTask;
    TaskHandle motionRebuildTask;
    TaskHandle lyricAudioTask;
    BackgroundTasks attachTasks;
    // Four card pictures at a time, like the decode gate they pass.
    BoundedPool thumbnailLoads{4};
};

} // namespace quillmark
