#pragma once

// The worker side of attaching a new master to a project: measuring it
// (through its readable copy when the media stack lists no picture),
// storing what was measured, then either cutting the clips at the audio
// moments the project's song already gave, or reading the master's own
// sound into the energy map.

#include <filesystem>
#include <stop_token>

#include <QPointer>

#include "app/AppServices.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

class AppState;

// Runs on a worker thread; every look at the model hops to the main thread
// and waits for it. Returns when done, or early when stopped or when the
// model goes away.
void completeMasterAttach(const QPointer<AppState>& model, const std::filesystem::path& url,
                          const Uuid& projectID, bool hasSong, const CachedMotionClip& makeClip,
                          std::stop_token stop);

} // namespace quillmark
