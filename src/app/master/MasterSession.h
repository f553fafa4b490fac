#pragma once

// The open access to the selected project's master: its grant, its readable preview and their preparation,
// frame grabs, the still-card pictures that come from it, and the lyric-audio check. Main thread; the file
// work runs on workers whose results land back here while they still belong to the selected master.

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QObject>

#include "app/AppServices.h"
#include "app/master/MasterAccessState.h"
#include "app/master/MasterTasks.h"
#include "ingest/PreparationStage.h"
#include "model/QuillmarkProject.h"
#include "pipeline/MasterFrame.h"
#include "pipeline/MediaAccess.h"
#include "platform/foundation/Uuid.h"
#include "stills/pictures/StillGlance.h"

namespace quillmark {

struct ExportOptions;
class ProjectStore;

class MasterSession : public QObject {
    Q_OBJECT

  public:
    // What the session reaches of the model beyond its store: the selection,
    // the review desk, the export options and the pack's clip cutting.
    struct Links {
        // Runs the selection change rule when the id differs.
        std::function<void(const std::optional<Uuid>&)> selectProject;
        // Makes and selects an empty project when none is selected.
        std::function<void()> ensureSelectedProject;
        // Runs the export-options change rule.
        std::function<void(const ExportOptions&)> setExportOptions;
        // The still with the keyboard focus on the review desk.
        std::function<std::optional<Uuid>()> focusedStillID;
        // Puts the review desk's playhead back to the start.
        std::function<void()> resetPlayhead;
        // Tells the review desk that its project's master changed.
        std::function<void()> rebindDesk;
        // Tells the review desk that a desk notice was dismissed.
        std::function<void()> deskNoticesChanged;
        // The folder under which a project's cached files are looked for.
        std::function<std::filesystem::path(const QuillmarkProject&)> cacheRoot;
        // Cuts a project's clips at the audio moments its song already gave
        // and announces their count (on a worker; returns when done or stopped).
        std::function<void(const Uuid& projectID, const std::filesystem::path& master, std::stop_token stop)>
            cutClipsForSong;
    };

    MasterSession(ProjectStore& store, Links links, QObject* parent = nullptr);
    // Stops every task of the session and waits for its workers.
    ~MasterSession() override;

    const MasterAccessState& state() const { return state_; }

    // The restore of a master's access gives up after this long.
    static constexpr std::chrono::seconds previewRestoreLimit{8};

    // --- A new master (main thread; its measuring runs on a worker, see
    // app/intake/MasterAttach.h) ---
    // No project id: the selected project.
    void attachMaster(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark,
                      const std::optional<Uuid>& projectID = std::nullopt);
    // Selects the project and opens its new master from the start.
    void stageMaster(const Uuid& projectID, const std::filesystem::path& url,
                     const std::vector<std::uint8_t>& bookmark);
    void chooseMaster();

    // --- Access and preparation: opening the grant, making the master
    // readable with progress, and restoring its access after a selection
    // change. Results are applied only while the selected project's master
    // grant is still the one the work started with. ---
    void openMasterAccess(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark,
                          bool resetPreview);
    void makeMasterReadable(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark);
    void startMotionRebuild(const std::filesystem::path& master, const Uuid& projectID);
    // The selection's follow-up: lets the access go, shows a failed restore
    // again, or asks the restorePreview engine to restore it.
    void restorePreviewAccess();
    // Starts the restore in the preview resolution task; it gives up after
    // previewRestoreLimit and drops a resolution that comes later.
    void resolvePreviewAccess(const std::vector<std::uint8_t>& bookmark);
    bool masterFailedToOpen() const;
    void dismissUpscaleNotice(const QuillmarkProject& project);
    // Closes the stage's path card of the project for its current master
    // (same name and size); another master brings the card back.
    void dismissPathCard(const QuillmarkProject& project);

    // Whether the selected project's audio can be heard before lyrics exist.
    void refreshLyricAudioCheck();

    // A pack job takes over: the clip rebuild and the audio check stop.
    void stopMotionRebuild();
    void stopLyricAudioCheck();
    // The quit step: stops every task, waits for the workers and applies
    // what they posted, so nothing changes after the last save.
    void stopAndJoinTasks();

    // --- Still cards and the thumbnail pass (the file work runs on workers,
    // and the handlers run back here; a handler is dropped when the session
    // goes first) ---
    using PictureHandler = std::function<void(std::optional<QImage>)>;
    using FrameHandler = std::function<void(QImage)>;
    using FailureHandler = std::function<void(std::exception_ptr)>;

    // The saved picture of the selected project's still at the time (within
    // 0.08 s), else of the focused still; none when neither decodes.
    std::optional<QImage> frame(double atSeconds) const;
    // The picture of a still card: the version asked for, else the rescued
    // file, else loadStillThumbnail's; scaled on the worker to at most
    // `targetWidth` pixels wide (0: as loaded). Runs on the session's
    // thumbnail pool; once `stop` is requested the load ends early and
    // `done` is never called.
    void loadThumbnail(const CandidateFrame& still, const std::optional<std::string>& versionPath,
                       int targetWidth, std::stop_token stop, PictureHandler done);
    // The thumbnail (or its full copy), else a grab from the master that is
    // kept as the still's on-demand thumbnail.
    void loadStillThumbnail(const CandidateFrame& still, PictureHandler done, std::stop_token stop = {});
    // Hands the selected project's stills with a thumbnail to the
    // thumbnailPass engine.
    void startStillThumbnailPass();
    // Starts the stale-thumbnail pass on a worker; the re-scores it finds
    // come back to the project they were made for.
    void refreshStaleThumbnails(std::vector<ThumbnailPassEntry> entries, const Uuid& projectID);

    // --- Frame grabs ---
    // What masterFrame reads for a project: its grant and stills, the
    // readable preview while it is the selected project, the focused still.
    // Empty for an unknown project.
    MasterFrameSource masterFrameSource(const Uuid& projectID) const;
    // The same for a snapshot of a project.
    MasterFrameSource masterFrameSource(const QuillmarkProject& project) const;
    // The picture of that project's master at the time (see
    // pipeline/MasterFrame.h), grabbed on a worker.
    void masterFrame(const Uuid& projectID, double seconds, FrameHandler done, FailureHandler failed);
    // One frame of a readable movie, decoded on a worker.
    void frameImage(const std::filesystem::path& url, double seconds, FrameHandler done,
                    FailureHandler failed);
    // Runs `body` with the project's master and song held open (see
    // pipeline/MediaAccess.h); blocks while it runs.
    void withMediaAccess(const std::optional<std::vector<std::uint8_t>>& master,
                         const std::optional<std::vector<std::uint8_t>>& song, const MediaAccessBody& body);
    // The still's full-size picture from disk, else from its own project's
    // master (kept as its full-resolution copy); on a worker.
    void sourceImage(const CandidateFrame& still, const QuillmarkProject& project,
                     const std::filesystem::path& cacheFolder, FrameHandler done, FailureHandler failed);
    // Writes the grab as the on-demand thumbnail of that project's still,
    // caches the grab under it and points the still at it; nothing for a
    // still whose thumbnail reads or that is gone, and nothing at all when
    // the write fails.
    void storeOnDemandThumbnail(const QImage& picture, const Uuid& projectID, const Uuid& stillID);

  signals:
    void changed();

  private:
    friend struct AppStateTestAccess;

    // Where the workers' results land, on the main thread.
    void reportMasterPreparation(const PreparationStage& stage, double fraction,
                                 const std::vector<std::uint8_t>& bookmark);
    void applyReadableMaster(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark);
    void masterPreparationFailed(const std::exception& error, const std::filesystem::path& url,
                                 const std::vector<std::uint8_t>& bookmark);
    void recordPreviewRestoreFailure(const std::exception& error, const std::vector<std::uint8_t>& bookmark);
    // Turns a 2× still upscale off for a master of 4K or more.
    void keepUpscaleOffForLargeMaster();
    void applyDarkFrameRescores(const std::map<Uuid, WallPreview::Glance>& glances, const Uuid& projectID);

    // Reads a card picture on a worker; `keep` stores a grab from the master
    // as the still's on-demand thumbnail (through the main thread) and gives
    // the still's thumbnail path afterwards.
    using CardPictureLoad = std::function<std::optional<QImage>(
        const CandidateFrame& still, const MasterFrameSource& master,
        const std::function<std::optional<std::string>(const QImage& grabbed)>& keep, std::stop_token stop)>;
    // Runs `load` for the selected project's master on the thumbnail pool,
    // scales it to `targetWidth` there, and hands the picture to `done` on
    // the main thread unless `stop` was requested.
    void loadCardPicture(const CandidateFrame& still, int targetWidth, std::stop_token stop,
                         PictureHandler done, CardPictureLoad load);

    // The change runs, then `changed`.
    template <class Mutation> void update(Mutation&& mutation) {
        std::forward<Mutation>(mutation)(state_);
        emit changed();
    }

    ProjectStore& store_;
    Links links_;
    MasterAccessState state_;
    // Declared last so that the workers end before what they reach goes.
    MasterTasks tasks_{this};
};

} // namespace quillmark
