// The hand-off of a new or newly selected master: opening its grant, making
// it readable with progress, and rebuilding its clips once it reads.

#include <QPointer>

#include "app/ProjectStore.h"
#include "app/intake/ClipFileRuns.h"
#include "app/master/MasterSession.h"
#include "app/master/SelectedGrant.h"
#include "ingest/MasterPreparation.h"
#include "log/StudioLog.h"
#include "platform/foundation/Cancelled.h"
#include "platform/system/grants/Bookmarks.h"

namespace quillmark {

namespace fs = std::filesystem;
using Grant = std::vector<std::uint8_t>;

void MasterSession::openMasterAccess(const fs::path& url, const Grant& bookmark, bool resetPreview) {
    // Cancelled first, so a pending preview resolution cannot write over the state cleared below.
    tasks_.previewResolutionTask.cancel();
    update([&](MasterAccessState& master) {
        master.failedPreviewBookmark.reset();
        master.previewRestoreFailed = false;
        master.lastPreviewRestoreMessage.clear();
        // With resetPreview, the old access, its bookmark and the preview are dropped before the
        // new grant is opened.
        if (resetPreview) {
            master.sourceAccess.reset();
            master.sourceAccessBookmark.reset();
            master.resolvedPreviewURL.reset();
        }
    });
    std::shared_ptr<const PersistentBookmarkAccess> access;
    try {
        // If the grant does not resolve, `access` stays null and the chosen `url` is used below.
        access = PersistentBookmarkAccess::open(resolveBookmark(bookmark, false));
    } catch (const std::exception& error) {
        // The file may still be readable where it was chosen.
        StudioLog::record("bookmark", url, error);
    }
    update([&](MasterAccessState& master) {
        // Stored even when null, so a failed open also replaces the previous access.
        master.sourceAccess = access;
        master.sourceAccessBookmark = bookmark;
    });
    makeMasterReadable(access ? access->url : url, bookmark);
}

void MasterSession::makeMasterReadable(const fs::path& url, const Grant& bookmark) {
    // Only one preparation runs at a time; a newer master cancels the one in progress.
    tasks_.readablePreviewTask.cancel();
    update([](MasterAccessState& master) {
        master.resolvedPreviewURL.reset();
        master.masterPrepareMessage.clear();
        master.masterPrepareProgress = 0;
        master.masterPrepareActive = true;
    });
    // Clears the audio-repair notice left by the previous master's preparation.
    if (store_.statusNotice() == StatusNotice::audioRepair)
        store_.setStatus("");
    if (const QuillmarkProject* project = store_.selectedProject()) {
        store_.updateProject(
            project->id,
            [](QuillmarkProject& changed) {
                // Only open failures are cleared; other errors stay on the project.
                if (changed.lastError && StudioLog::isOpenFailureMessage(*changed.lastError))
                    changed.lastError.reset();
            },
            ProjectSave::debounced);
    }
    // Read on the main thread before the worker starts, so the task only captures a path.
    const fs::path folder = store_.cacheFolder();

    tasks_.readablePreviewTask.start(
        [this, url, folder, bookmark](const TaskTicket& ticket) {
            // Progress comes from the preparation's threads; each report is
            // applied on the main thread while this task is still current.
            auto progress = [this, ticket, bookmark](const PreparationStage& stage, double fraction) {
                ticket.post([this, stage, fraction, bookmark] {
                    reportMasterPreparation(stage, fraction, bookmark);
                });
            };
            // The stop token lets the cancel at the top of this method stop a preparation that is
            // no longer wanted.
            return MasterOpen::readableURL(url, folder, progress, MasterOpen::Converters::standard(),
                                           ticket.stopToken());
        },
        [this, bookmark](fs::path readable) { applyReadableMaster(readable, bookmark); },
        [this, url, bookmark](std::exception_ptr failure) {
            try {
                // Cancellation is silent; exceptions not derived from std::exception are dropped.
                std::rethrow_exception(failure);
            } catch (const Cancelled&) {
            } catch (const std::exception& error) {
                masterPreparationFailed(error, url, bookmark);
            } catch (...) {
            }
        });
}

void MasterSession::reportMasterPreparation(const PreparationStage& stage, double fraction,
                                            const Grant& bookmark) {
    // Reports from a master that is no longer the selected project's grant are ignored.
    if (!grantMatches(store_.selectedProject(), bookmark))
        return;
    update([&](MasterAccessState& master) {
        master.masterPrepareMessage = MasterOpen::preparationMessage(stage);
        master.masterPrepareProgress = fraction;
    });
    // A repaired or unplayable audio stage is shown as a status with the audioRepair notice, which
    // the check at the top of makeMasterReadable and the lyric check both look for.
    if (stage.stage == PreparationStage::Case::audioRepaired ||
        stage.stage == PreparationStage::Case::audioUnplayable)
        store_.setStatus(state_.masterPrepareMessage, StatusNotice::audioRepair);
}

void MasterSession::applyReadableMaster(const fs::path& url, const Grant& bookmark) {
    const QuillmarkProject* project = store_.selectedProject();
    if (!grantMatches(project, bookmark))
        return;
    const Uuid projectID = project->id;
    update([&](MasterAccessState& master) {
        master.resolvedPreviewURL = url;
        master.masterPrepareActive = false;
        master.masterPrepareMessage.clear();
        master.masterPrepareProgress = 0;
    });
    // Runs after the preview is set and masterPrepareActive is cleared, because
    // refreshLyricAudioCheck returns early while a preparation is active and reads
    // resolvedPreviewURL.
    refreshLyricAudioCheck();
    startMotionRebuild(url, projectID);
}

void MasterSession::masterPreparationFailed(const std::exception& error, const fs::path& url,
                                            const Grant& bookmark) {
    if (!grantMatches(store_.selectedProject(), bookmark))
        return;
    update([](MasterAccessState& master) {
        master.masterPrepareActive = false;
        master.masterPrepareMessage.clear();
        master.masterPrepareProgress = 0;
    });
    // Only errors that are not StudioLog::Failure are recorded here.
    if (dynamic_cast<const StudioLog::Failure*>(&error) == nullptr)
        StudioLog::record("open", url, error);
    const std::string message = error.what();
    store_.setStatus(message);
    // Uses the selected project; grantMatches above has already tied it to this bookmark.
    if (const std::optional<Uuid> selected = store_.selectedProjectID())
        store_.updateProject(
            *selected, [&](QuillmarkProject& project) { project.lastError = message; },
            ProjectSave::debounced);
}

void MasterSession::startMotionRebuild(const fs::path& masterURL, const Uuid& projectID) {
    tasks_.motionRebuildTask.start(
        [context = QPointer<QObject>(this), store = &store_, masterURL, projectID,
         makeClip = store_.services().engines.cachedMotionClip](const TaskTicket& ticket) {
            // The completion does nothing; the rebuild works through the store itself.
            rebuildClipsAtFullSize(context, *store, projectID, masterURL, makeClip, ticket.stopToken());
        },
        [] {});
}

bool MasterSession::masterFailedToOpen() const {
    const QuillmarkProject* project = store_.selectedProject();
    // Counts as failed only when there is a source grant, no preparation is running, no readable
    // preview exists, and the project has a non-empty last error.
    return project != nullptr && project->sourceBookmark && !state_.masterPrepareActive &&
           !state_.resolvedPreviewURL && project->lastError && !project->lastError->empty();
}

} // namespace quillmark
