#pragma once

// The worker side of attaching a new master to a project: measuring it
// (through its readable copy when the media stack lists no picture),
// storing what was measured, then either cutting the clips at the audio
// moments the project's song already gave, or reading the master's own
// sound into the energy map.

#include <filesystem>
#include <functional>
#include <stop_token>

#include <QPointer>

#include "app/AppServices.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

class ProjectStore;

// Cuts a project's clips at the audio moments its song already gave and
// announces their count; runs on the worker and returns when done or stopped.
using SongClipCut =
    std::function<void(const Uuid& projectID, const std::filesystem::path& master, std::stop_token stop)>;

// Runs on a worker thread; every look at the store, and `keepUpscaleOff`
// (the rule for a master of 4K or more), hop to the main thread and wait for
// it, while `context` (the store's owner of this worker) is there. Returns
// when done, or early when stopped or when the context goes away.
void completeMasterAttach(const QPointer<QObject>& context, ProjectStore& store,
                          const std::filesystem::path& url, const Uuid& projectID, bool hasSong,
                          const std::function<void()>& keepUpscaleOff, const SongClipCut& cutClips,
                          std::stop_token stop);

} // namespace quillmark
