#pragma once

// Cutting a project's motion clips into their cached clip files, on a worker
// thread. Both runs wait for one clip at a time and hop to the main thread
// for every look at the model; they return when done, skipped, stopped or
// when the model goes away.

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include <QPointer>

#include "app/AppServices.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

class AppState;
class ProjectStore;

// Cuts every motion clip of the project into its cached clip file, with
// progress in the status line; `announce` when run as the pack's skippable
// clip step. Without `makeClip` no clip is made. The clips go to
// `cacheFolder` when given (a pack job's own project), else to the selected
// project's cache folder.
void buildClipFiles(const QPointer<AppState>& model, const Uuid& projectID,
                    const std::filesystem::path& master, bool announce, const CachedMotionClip& makeClip,
                    std::stop_token stop,
                    const std::optional<std::filesystem::path>& cacheFolder = std::nullopt);

// Writes every clip again at the master's picture size, with audio, while
// the project stays selected and idle. Its progress line
// (rebuildingClipText) opens with PreparationTexts::rebuildingClip, so the
// status line counts as a preparation message meanwhile. Its looks at the
// store hop to the main thread while `context` (the store's owner of this
// worker) is there.
void rebuildClipsAtFullSize(const QPointer<QObject>& context, ProjectStore& store, const Uuid& projectID,
                            const std::filesystem::path& master, const CachedMotionClip& makeClip,
                            std::stop_token stop);

// "Rebuilding clip <count> at full picture size, with audio".
std::string rebuildingClipText(int count);

} // namespace quillmark
