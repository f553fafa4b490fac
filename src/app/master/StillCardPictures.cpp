// The pictures of the still cards that come from the master: card pictures
// with their on-demand thumbnails, and the stale-thumbnail pass with the
// re-scores of stills it finds were not black after all.

#include <algorithm>
#include <utility>

#include <QPointer>

#include "app/ProjectStore.h"
#include "app/intake/ModelHop.h"
#include "app/intake/StaleThumbnails.h"
#include "app/intake/StillCardPicture.h"
#include "app/master/MasterSession.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Text.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillVersions.h"
#include "stills/pictures/ThumbnailCache.h"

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

// The picture no wider than `width` pixels (0: unchanged), scaled here on
// the worker so the view only paints it.
QImage scaledToWidth(const QImage& picture, int width) {
    if (width <= 0 || picture.width() <= width)
        return picture;
    return picture.scaledToWidth(width, Qt::SmoothTransformation);
}

// A still whose thumbnail would show mostly black.
bool looksDark(const FrameScores& scores) {
    return scores.lumaMean < 0.08 ||
           (scores.lumaMean < 0.14 && scores.sharpness < 0.2 && scores.aesthetic < 0.35);
}

} // namespace

void MasterSession::loadCardPicture(const CandidateFrame& still, int targetWidth, std::stop_token stop,
                                    PictureHandler done, CardPictureLoad load) {
    if (stop.stop_requested())
        return;
    MasterFrameSource master;
    const std::optional<Uuid> projectID = store_.selectedProjectID();
    if (const QuillmarkProject* selected = store_.selectedProject())
        master = masterFrameSource(*selected);
    // Runs on the main thread, through the worker's hop. The grab belongs to
    // the project it was read from, even when another one is selected by now.
    auto keep = [this, projectID, stillID = still.id](const QImage& grabbed) -> std::optional<std::string> {
        if (!projectID)
            return std::nullopt;
        storeOnDemandThumbnail(grabbed, *projectID, stillID);
        if (const CandidateFrame* stored = findStill(store_.project(*projectID), stillID))
            return stored->thumbnailPath;
        return std::nullopt;
    };
    tasks_.thumbnailLoads.submit(stop, [self = this, session = QPointer<MasterSession>(this), still,
                                        targetWidth, callerStop = stop, master = std::move(master),
                                        keep = std::move(keep), done = std::move(done),
                                        load = std::move(load)](std::stop_token jobStop) mutable {
        const OnDemandThumbnailStore storeOnDemand = [&](const QImage& grabbed) {
            return onModel(session, jobStop, [&](MasterSession&) { return keep(grabbed); });
        };
        // Cancelled (the caller stopped, or the session is going) ends the job in the pool.
        std::optional<QImage> picture = load(still, master, storeOnDemand, jobStop);
        if (jobStop.stop_requested())
            return;
        if (picture)
            picture = scaledToWidth(*picture, targetWidth);
        // The session joins the pool before it goes, so it is there to post to.
        postToMain(self, [done = std::move(done), picture = std::move(picture), callerStop]() mutable {
            // A caller that stopped meanwhile has moved on to another picture.
            if (done && !callerStop.stop_requested())
                done(std::move(picture));
        });
    });
}

std::optional<QImage> MasterSession::frame(double atSeconds) const {
    const QuillmarkProject* selected = store_.selectedProject();
    if (selected == nullptr)
        return std::nullopt;
    return savedStillFrame(quillmark::masterFrameSource(*selected).stills, links_.focusedStillID(),
                           atSeconds);
}

void MasterSession::loadThumbnail(const CandidateFrame& still, const std::optional<std::string>& versionPath,
                                  int targetWidth, std::stop_token stop, PictureHandler done) {
    loadCardPicture(still, targetWidth, std::move(stop), std::move(done),
                    [versionPath](const CandidateFrame& frame, const MasterFrameSource& master,
                                  const OnDemandThumbnailStore& store, std::stop_token jobStop) {
                        return cardPicture(frame, versionPath, master, store, jobStop);
                    });
}

void MasterSession::loadStillThumbnail(const CandidateFrame& still, PictureHandler done,
                                       std::stop_token stop) {
    loadCardPicture(still, 0, std::move(stop), std::move(done), stillThumbnailPicture);
}

void MasterSession::storeOnDemandThumbnail(const QImage& picture, const Uuid& projectID,
                                           const Uuid& stillID) {
    const CandidateFrame* still = findStill(store_.project(projectID), stillID);
    // A still that is gone (or a project that is) gets nothing written for it.
    if (still == nullptr || StillPixels::isReadableImage(still->thumbnailPath))
        return;
    const std::filesystem::path file = StillPixels::onDemandThumbnailURL(stillID, store_.cacheFolder());
    try {
        StillPixels::writeThumbnail(picture, file, onDemandThumbnailPixels);
    } catch (const std::exception&) {
        // The next card load tries again.
        return;
    }
    // The grab itself serves every later card request for this file.
    thumbnailImageCache().insert(file.string(), picture, thumbnailCacheCost(picture));
    store_.updateProject(
        projectID, [&](QuillmarkProject& project) { project.setThumbnailPath(file, stillID); },
        ProjectSave::debounced);
}

void MasterSession::startStillThumbnailPass() {
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr)
        return;
    std::vector<ThumbnailPassEntry> entries;
    for (const auto& frame : project->frames) {
        std::string path = trimmed(frame.thumbnailPath);
        if (path.empty())
            continue;
        entries.push_back({frame.id, std::move(path), looksDark(frame.scores)});
    }
    const auto& thumbnailPass = store_.services().engines.thumbnailPass;
    if (entries.empty() || !thumbnailPass)
        return;
    thumbnailPass(*this, project->id, std::move(entries));
}

void MasterSession::refreshStaleThumbnails(std::vector<ThumbnailPassEntry> entries, const Uuid& projectID) {
    if (entries.empty())
        return;
    tasks_.attachTasks.start([this, entries = std::move(entries), projectID](std::stop_token stop) {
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

void MasterSession::applyDarkFrameRescores(const std::map<Uuid, WallPreview::Glance>& glances,
                                           const Uuid& projectID) {
    const QuillmarkProject* owner = glances.empty() ? nullptr : store_.project(projectID);
    if (owner == nullptr)
        return;
    // Only a score that changes stamps and saves the project.
    std::vector<std::pair<std::size_t, FrameScores>> rescored;
    for (std::size_t index = 0; index < owner->frames.size(); ++index) {
        const CandidateFrame& still = owner->frames[index];
        const auto glance = glances.find(still.id);
        if (glance == glances.end())
            continue;
        const FrameScores scores = still.scores.rescoringDarkFrame(
            glance->second.lumaMean, glance->second.sharpness, glance->second.aesthetic);
        if (scores != still.scores)
            rescored.emplace_back(index, scores);
    }
    if (rescored.empty())
        return;
    store_.updateProject(
        projectID,
        [&](QuillmarkProject& project) {
            for (const auto& [index, scores] : rescored)
                project.frames[index].scores = scores;
        },
        ProjectSave::debounced);
}

} // namespace quillmark
