// What the still cards and the still inspector ask of the model: card
// pictures, on-demand thumbnails, the stale-thumbnail pass with its
// re-scores, and the crop edits.

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include <QPointer>

#include "app/AppState.h"
#include "app/intake/ModelHop.h"
#include "app/intake/StaleThumbnails.h"
#include "app/intake/StillCardPicture.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/Cancelled.h"
#include "stills/StillImages.h"
#include "stills/StillVersions.h"
#include "stills/ThumbnailCache.h"

namespace quillmark {

namespace {

constexpr int onDemandThumbnailPixels = 480;

const CandidateFrame* findStill(const QuillmarkProject* project, const Uuid& stillID) {
    if (project == nullptr)
        return nullptr;
    const auto found = std::find_if(project->frames.begin(), project->frames.end(),
                                    [&](const CandidateFrame& frame) { return frame.id == stillID; });
    return found != project->frames.end() ? &*found : nullptr;
}

// Loads a card picture on a worker with `load`, which may keep a master grab
// through the model on the main thread, and hands the picture to `done`
// there. The master asked is the selected project's.
template <class Load>
void loadCardPicture(AppState* self, BackgroundTasks& tasks, const CandidateFrame& still,
                     AppState::PictureHandler done, Load load) {
    MasterFrameSource master;
    if (const QuillmarkProject* selected = self->selectedProject())
        master = self->masterFrameSource(*selected);
    tasks.start([self, model = QPointer<AppState>(self), still, master = std::move(master),
                 done = std::move(done), load = std::move(load)](std::stop_token stop) mutable {
        const OnDemandThumbnailStore store = [&](const QImage& grabbed) {
            return onModel(model, stop, [&](AppState& state) -> std::optional<std::string> {
                state.storeOnDemandThumbnail(grabbed, still.id);
                if (const CandidateFrame* stored = findStill(state.selectedProject(), still.id))
                    return stored->thumbnailPath;
                return std::nullopt;
            });
        };
        std::optional<QImage> picture;
        try {
            picture = load(still, master, store, stop);
        } catch (const Cancelled&) {
            return; // the model is going
        }
        // The model joins this worker before it goes, so it is there to post to.
        postToMain(self, [done = std::move(done), picture = std::move(picture)]() mutable {
            if (done)
                done(std::move(picture));
        });
    });
}

} // namespace

std::optional<QImage> AppState::frame(double atSeconds) const {
    const QuillmarkProject* selected = selectedProject();
    if (selected == nullptr)
        return std::nullopt;
    return savedStillFrame(quillmark::masterFrameSource(*selected).stills, review_.reviewFocusID, atSeconds);
}

void AppState::loadThumbnail(const CandidateFrame& still, const std::optional<std::string>& versionPath,
                             PictureHandler done) {
    loadCardPicture(this, attachTasks_, still, std::move(done),
                    [versionPath](const CandidateFrame& frame, const MasterFrameSource& master,
                                  const OnDemandThumbnailStore& store, std::stop_token stop) {
                        return cardPicture(frame, versionPath, master, store, stop);
                    });
}

void AppState::loadStillThumbnail(const CandidateFrame& still, PictureHandler done) {
    loadCardPicture(this, attachTasks_, still, std::move(done), stillThumbnailPicture);
}

void AppState::storeOnDemandThumbnail(const QImage& picture, const Uuid& stillID) {
    if (const CandidateFrame* still = findStill(selectedProject(), stillID);
        still != nullptr && StillPixels::isReadableImage(still->thumbnailPath))
        return;
    const std::filesystem::path file = StillPixels::onDemandThumbnailURL(stillID, cacheFolder());
    try {
        StillPixels::writeThumbnail(picture, file, onDemandThumbnailPixels);
    } catch (const std::exception&) {
        // The next card load tries again.
        return;
    }
    // The grab itself serves every later card request for this file.
    thumbnailImageCache().insert(file.string(), picture, thumbnailCacheCost(picture));
    updateSelectedProject([&](QuillmarkProject& project) { project.setThumbnailPath(file, stillID); });
}

void AppState::refreshStaleThumbnails(std::vector<ThumbnailPassEntry> entries, const Uuid& projectID) {
    if (entries.empty())
        return;
    attachTasks_.start([this, entries = std::move(entries), projectID](std::stop_token stop) {
        std::map<Uuid, WallPreview::Glance> glances;
        try {
            glances = quillmark::refreshStaleThumbnails(entries, stop);
        } catch (const Cancelled&) {
            return; // nothing is applied
        }
        if (!glances.empty())
            postToMain(this, [this, glances = std::move(glances), projectID] {
                applyDarkFrameRescores(glances, projectID);
            });
    });
}

void AppState::applyDarkFrameRescores(const std::map<Uuid, WallPreview::Glance>& glances,
                                      const Uuid& projectID) {
    QuillmarkProject* owner = glances.empty() ? nullptr : findProject(projectID);
    if (owner == nullptr)
        return;
    bool changed = false;
    for (CandidateFrame& still : owner->frames) {
        const auto glance = glances.find(still.id);
        if (glance == glances.end())
            continue;
        const FrameScores rescored = still.scores.rescoringDarkFrame(
            glance->second.lumaMean, glance->second.sharpness, glance->second.aesthetic);
        if (rescored != still.scores) {
            still.scores = rescored;
            changed = true;
        }
    }
    if (!changed)
        return;
    owner->updatedAt = std::chrono::system_clock::now();
    emit projectChanged(owner->id);
    scheduleSave();
}

void AppState::setCropMode(FrameCropMode mode, const Uuid& frameID) {
    updateSelectedProject([&](QuillmarkProject& project) {
        const auto still = std::find_if(project.frames.begin(), project.frames.end(),
                                        [&](const CandidateFrame& frame) { return frame.id == frameID; });
        if (still == project.frames.end())
            return;
        if (mode != FrameCropMode::autoCrop) {
            still->cropMode = mode;
        } else if (still->cropMode == FrameCropMode::autoCrop || still->cropMode == FrameCropMode::source) {
            still->manualCrops.clear();
            still->cropMode = FrameCropMode::autoCrop;
        } else {
            // "Auto crop" on an aspect crop puts that aspect back on its
            // automatic rectangle.
            still->manualCrops.erase(std::string(rawValue(still->cropMode)));
        }
    });
}

void AppState::setManualCrop(const FrameCropWindow& rectangle, FrameCropMode mode, const Uuid& frameID) {
    if (mode == FrameCropMode::autoCrop || mode == FrameCropMode::source)
        return;
    updateSelectedProject(
        [&](QuillmarkProject& project) { project.setManualCrop(rectangle, mode, frameID); });
}

} // namespace quillmark
