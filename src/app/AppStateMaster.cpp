// The hand-off of a new or newly selected master: measuring it, opening its
// grant, making it readable with progress, and restoring its access.

#include "app/AppState.h"

#include <algorithm>
#include <chrono>

#include <QPointer>

#include "app/intake/ClipFileRuns.h"
#include "app/intake/StatusTexts.h"
#include "app/tasks/MainThread.h"
#include "ingest/MasterPreparation.h"
#include "log/StudioLog.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Deadline.h"
#include "platform/system/UserDefaults.h"
#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Bookmarks.h"

namespace quillmark {

namespace fs = std::filesystem;
using Grant = std::vector<std::uint8_t>;

namespace {

Date now() {
    return std::chrono::system_clock::now();
}

bool upscalesByTwo(StillUpscale engine) {
    // Only these two engines return true. Every other value, including original, returns false.
    return engine == StillUpscale::metalFX || engine == StillUpscale::realESRGAN;
}

} // namespace

void AppState::openMasterAccess(const fs::path& url, const Grant& bookmark, bool resetPreview) {
    // A grant resolution started by resolvePreviewAccess is cancelled first, so its answer for an
    // older grant does not replace the access set here.
    tasks_.previewResolutionTask.cancel();
    updateMasterAccess([&](MasterAccessState& master) {
        master.failedPreviewBookmark.reset();
        master.previewRestoreFailed = false;
        master.lastPreviewRestoreMessage.clear();
        // Without a reset, the old access and preview URL stay until they are overwritten below
        // and in makeMasterReadable.
        if (resetPreview) {
            master.sourceAccess.reset();
            master.sourceAccessBookmark.reset();
            master.resolvedPreviewURL.reset();
        }
    });
    std::shared_ptr<const PersistentBookmarkAccess> access;
    try {
        // If opening fails, access stays null, and preparation falls back to the URL as the user
        // chose it.
        access = PersistentBookmarkAccess::open(resolveBookmark(bookmark, false));
    } catch (const std::exception& error) {
        // The file may still be readable where it was chosen.
        StudioLog::record("bookmark", url, error);
    }
    updateMasterAccess([&](MasterAccessState& master) {
        // The access is stored even when it is null, together with the grant it came from.
        master.sourceAccess = access;
        master.sourceAccessBookmark = bookmark;
    });
    // Preparation reads from the resolved URL when the grant opened, and from the given URL
    // otherwise.
    makeMasterReadable(access ? access->url : url, bookmark);
}

void AppState::makeMasterReadable(const fs::path& url, const Grant& bookmark) {
    // The previous preparation is cancelled so only the newest one reports.
    tasks_.readablePreviewTask.cancel();
    // Setting the state to preparing keeps masterFailedToOpen false and makes
    // refreshLyricAudioCheck wait until preparation ends.
    updateMasterAccess([](MasterAccessState& master) {
        master.resolvedPreviewURL.reset();
        master.masterPrepareMessage.clear();
        master.masterPrepareProgress = 0;
        master.masterPrepareActive = true;
    });
    if (statusNotice_ == StatusNotice::audioRepair)
        setStatusMessage("");
    if (QuillmarkProject* project = currentProject()) {
        // Only errors about opening a file are cleared; any other last error stays.
        if (project->lastError && StudioLog::isOpenFailureMessage(*project->lastError))
            project->lastError.reset();
        project->updatedAt = now();
        emit projectChanged(project->id);
        scheduleSave();
    }
    // The cache folder is read on the main thread before the task starts.
    const fs::path folder = cacheFolder();

    tasks_.readablePreviewTask.start(
        [this, url, folder, bookmark](const TaskTicket& ticket) {
            // Progress comes from the preparation's threads; each report is
            // applied on the main thread while this task is still current.
            auto progress = [this, ticket, bookmark](const PreparationStage& stage, double fraction) {
                // The grant travels with each report so reportMasterPreparation can drop reports
                // meant for a master that is no longer selected.
                ticket.post([this, stage, fraction, bookmark] {
                    reportMasterPreparation(stage, fraction, bookmark);
                });
            };
            // The path returned here goes to applyReadableMaster on the main thread.
            return MasterOpen::readableURL(url, folder, progress, MasterOpen::Converters::standard(),
                                           ticket.stopToken());
        },
        [this, bookmark](fs::path readable) { applyReadableMaster(readable, bookmark); },
        [this, url, bookmark](std::exception_ptr failure) {
            // A Cancelled error is ignored, a std::exception is reported, and anything else is
            // dropped.
            try {
                std::rethrow_exception(failure);
            } catch (const Cancelled&) {
            } catch (const std::exception& error) {
                masterPreparationFailed(error, url, bookmark);
            } catch (...) {
            }
        });
}

namespace {
bool grantMatches(const QuillmarkProject* project, const Grant& bookmark) {
    // This is true only when the project is non-null, has a master grant, and that grant equals
    // the given bytes exactly.
    return project != nullptr && project->sourceBookmark && *project->sourceBookmark == bookmark;
}
} // namespace

void AppState::reportMasterPreparation(const PreparationStage& stage, double fraction,
                                       const Grant& bookmark) {
    if (!grantMatches(selectedProject(), bookmark))
        return;
    updateMasterAccess([&](MasterAccessState& master) {
        master.masterPrepareMessage = MasterOpen::preparationMessage(stage);
        master.masterPrepareProgress = fraction;
    });
    // Audio repair stages also go to the status line with the audioRepair notice.
    // makeMasterReadable clears it, and refreshLyricAudioCheck does not replace it.
    if (stage.stage == PreparationStage::Case::audioRepaired ||
        stage.stage == PreparationStage::Case::audioUnplayable)
        setStatusMessage(masterAccess_.masterPrepareMessage, StatusNotice::audioRepair);
}

void AppState::applyReadableMaster(const fs::path& url, const Grant& bookmark) {
    const QuillmarkProject* project = selectedProject();
    // A result for a master that is no longer selected is thrown away.
    if (!grantMatches(project, bookmark))
        return;
    const Uuid projectID = project->id;
    updateMasterAccess([&](MasterAccessState& master) {
        master.resolvedPreviewURL = url;
        master.masterPrepareActive = false;
        master.masterPrepareMessage.clear();
        master.masterPrepareProgress = 0;
    });
    // The lyric check can run now, because masterPrepareActive was just cleared.
    refreshLyricAudioCheck();
    // Clips are rebuilt from the readable file, not from the originally chosen one.
    startMotionRebuild(url, projectID);
}

void AppState::masterPreparationFailed(const std::exception& error, const fs::path& url,
                                       const Grant& bookmark) {
    if (!grantMatches(selectedProject(), bookmark))
        return;
    updateMasterAccess([](MasterAccessState& master) {
        master.masterPrepareActive = false;
        master.masterPrepareMessage.clear();
        master.masterPrepareProgress = 0;
    });
    // Errors that are already a StudioLog::Failure are not logged a second time.
    if (dynamic_cast<const StudioLog::Failure*>(&error) == nullptr)
        StudioLog::record("open", url, error);
    const std::string message = error.what();
    setStatusMessage(message);
    // A stored lastError with no preview URL makes masterFailedToOpen return true.
    updateSelectedProject([&](QuillmarkProject& project) { project.lastError = message; });
}

void AppState::startMotionRebuild(const fs::path& masterURL, const Uuid& projectID) {
    tasks_.motionRebuildTask.start(
        [model = QPointer<AppState>(this), masterURL, projectID,
         makeClip = services_.engines.cachedMotionClip](const TaskTicket& ticket) {
            rebuildClipsAtFullSize(model, projectID, masterURL, makeClip, ticket.stopToken());
        },
        [] {});
}

void AppState::resolvePreviewAccess(const Grant& bookmark) {
    auto resolver = services_.seams.resolveMasterGrant;
    // A resolver injected through services takes the place of the default bookmark resolution.
    if (!resolver)
        resolver = [](const Grant& grant) { return resolveBookmark(grant, false); };
    // The clock is captured by reference, so it must outlive the task.
    const Clock& limitClock = clock();

    tasks_.previewResolutionTask.start(
        [bookmark, resolver, &limitClock](const TaskTicket& ticket) {
            // The limit decides as soon as it passes: a resolution hanging in
            // the file system is left behind, and its late answer dropped.
            auto resolved = raceWithDeadline(limitClock, previewRestoreLimit, ticket.stopToken(),
                                             [bookmark, resolver](std::stop_token) {
                                                 const fs::path url = resolver(bookmark);
                                                 std::error_code error;
                                                 // A path that is missing or is a folder counts as an
                                                 // unavailable grant.
                                                 if (!fs::exists(url, error) || fs::is_directory(url, error))
                                                     throw BookmarkError(BookmarkError::unavailable);
                                                 return url;
                                             });
            // No result from the race means the limit passed first, which is reported as a
            // timeout.
            if (!resolved)
                throw BookmarkError(BookmarkError::timedOut);
            return *resolved;
        },
        [this, bookmark](fs::path url) {
            // An access resolved for a grant that is no longer selected is not applied.
            if (!grantMatches(selectedProject(), bookmark))
                return;
            const auto access = PersistentBookmarkAccess::open(url);
            updateMasterAccess([&](MasterAccessState& master) {
                master.sourceAccess = access;
                master.sourceAccessBookmark = bookmark;
            });
            makeMasterReadable(access->url, bookmark);
            // The failure flags are cleared only after access and preparation have started for
            // this grant.
            updateMasterAccess([](MasterAccessState& master) {
                master.failedPreviewBookmark.reset();
                master.previewRestoreFailed = false;
                master.lastPreviewRestoreMessage.clear();
            });
        },
        [this, bookmark](std::exception_ptr failure) {
            // Failures for a grant that is no longer selected are not recorded.
            if (!grantMatches(selectedProject(), bookmark))
                return;
            try {
                std::rethrow_exception(failure);
            } catch (const Cancelled&) {
            } catch (const std::exception& error) {
                recordPreviewRestoreFailure(error, bookmark);
            } catch (...) {
                // An error that is not a std::exception is recorded as an unavailable grant.
                recordPreviewRestoreFailure(BookmarkError(BookmarkError::unavailable), bookmark);
            }
        });
}

void AppState::recordPreviewRestoreFailure(const std::exception& error, const Grant& bookmark) {
    updateMasterAccess([&](MasterAccessState& master) {
        // Access and preview are cleared together. The failed grant is remembered in
        // failedPreviewBookmark alongside the message.
        master.sourceAccess.reset();
        master.sourceAccessBookmark.reset();
        master.resolvedPreviewURL.reset();
        master.failedPreviewBookmark = bookmark;
        master.previewRestoreFailed = true;
        master.lastPreviewRestoreMessage = error.what();
    });
    setStatusMessage(masterAccess_.lastPreviewRestoreMessage);
}

bool AppState::masterFailedToOpen() const {
    const QuillmarkProject* project = selectedProject();
    // This is true only when a master exists, preparation is idle, there is no preview, and a
    // non-empty last error is stored, as after masterPreparationFailed.
    return project != nullptr && project->sourceBookmark && !masterAccess_.masterPrepareActive &&
           !masterAccess_.resolvedPreviewURL && project->lastError && !project->lastError->empty();
}

void AppState::dismissUpscaleNotice(const QuillmarkProject& project) {
    auto defaults = UserDefaults::standard();
    dismissDeskNotice(project.id, true, fourKNoticeSignature(project), defaults);
    if (statusNotice_ == StatusNotice::fourKUpscale)
        setStatusMessage("");
    // The revision is bumped so anything watching review state sees the dismissal.
    updateReview([](ReviewState& review) { ++review.deskNoticeRevision; });
}

void AppState::keepUpscaleOffForLargeMaster() {
    // This acts only for an engine that doubles the size. With original, options and status stay
    // as they are.
    if (!upscalesByTwo(exportOptions_.stillUpscale))
        return;
    ExportOptions options = exportOptions_;
    // A full copy of the options is changed and applied, so setExportOptions receives a complete
    // set.
    options.stillUpscale = StillUpscale::original;
    setExportOptions(options);
    if (statusNotice_ == StatusNotice::fourKUpscale)
        setStatusMessage("");
}

} // namespace quillmark
