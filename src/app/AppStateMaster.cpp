// The hand-off of a new or newly selected master: measuring it, opening its
// grant, making it readable with progress, and restoring its access.

#include "app/AppState.h"

#include <algorithm>
#include <chrono>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "app/grants/BookmarkError.h"
#include "app/grants/Bookmarks.h"
#include "app/intake/StatusTexts.h"
#include "log/StudioLog.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Deadline.h"
#include "app/tasks/MainThread.h"
#include "ingest/MasterPreparation.h"
#include "ingest/MasterProbe.h"
#include "model/SongSection.h"
#include "platform/foundation/Cancelled.h"
#include "platform/system/UserDefaults.h"

namespace quillmark {

namespace fs = std::filesystem;
using Grant = std::vector<std::uint8_t>;

namespace {

Date now() {
    return std::chrono::system_clock::now();
}

bool upscalesByTwo(StillUpscale engine) {
    return engine == StillUpscale::metalFX || engine == StillUpscale::realESRGAN;
}

// The energy map of a master's own sound; empty when it has none or it
// cannot be read.
std::vector<AudioEnergySample> masterEnergy(const fs::path& url, double duration, std::stop_token stop) {
    const AudioActionAnalyzer analyzer(30, 1, 0.25);
    fs::path extracted;
    try {
        extracted = analyzer.extractAudio(url, stop);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        return {};
    }
    std::vector<AudioEnergySample> energy;
    try {
        energy = AudioActionAnalyzer::energySamples(extracted, std::max(duration, 1.0), stop);
    } catch (const std::exception&) {
        energy.clear();
    }
    AudioActionAnalyzer::removeExtractedAudio(extracted);
    if (stop.stop_requested())
        throw Cancelled();
    return energy;
}

// The readable copy of a master, none when it cannot be made (the preview
// reports that failure itself). Single flight: this awaits the preparation
// the preview has already started.
std::optional<fs::path> readableCopy(const fs::path& url, const fs::path& folder, std::stop_token stop) {
    try {
        return MasterOpen::readableURL(url, folder, {}, MasterOpen::Converters::standard(), stop);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

void AppState::completeMasterAttach(const fs::path& url, const Uuid& projectID, bool hasSong,
                                    std::stop_token stop) {
    MasterProbe probe = probeMaster(url, stop);
    fs::path soundSource = url;
    if (probe.width <= 0 || probe.height <= 0) {
        // The media stack lists no picture in a Matroska or WebM master, so it
        // is measured (and its sound read) through the copy that makes it readable.
        fs::path folder;
        callOnMainBlocking(this, stop, [&] { folder = cacheFolder(); });
        if (const std::optional<fs::path> readable = readableCopy(url, folder, stop);
            readable && *readable != url) {
            const MasterProbe copy = probeMaster(*readable, stop);
            if (copy.width > 0 && copy.height > 0) {
                probe.width = copy.width;
                probe.height = copy.height;
                probe.frameRate = copy.frameRate;
                if (!(probe.duration > 0))
                    probe.duration = copy.duration;
            }
            soundSource = *readable;
        }
    }

    callOnMainBlocking(this, stop, [&] {
        QuillmarkProject* project = findProject(projectID);
        if (project == nullptr)
            return;
        project->sourceDuration = probe.duration;
        project->sourceWidth = probe.width;
        project->sourceHeight = probe.height;
        project->sourceFrameRate = probe.frameRate;
        project->sourceIsAV1 = probe.isAV1;
        project->socialSections =
            SongSection::detectSections(project->audioEnergy, project->transcript, project->socialSections,
                                        project->preset, probe.duration);
        project->updatedAt = now();
        emit projectsChanged();
        saveLibrary();
    });

    if (std::max(probe.width, probe.height) >= 3840)
        callOnMainBlocking(this, stop, [&] {
            if (!upscalesByTwo(exportOptions_.stillUpscale))
                return;
            ExportOptions options = exportOptions_;
            options.stillUpscale = StillUpscale::original;
            setExportOptions(options);
            if (statusMessage_ == fourKUpscaleNotice)
                setStatusMessage("");
        });

    if (hasSong) {
        buildClipFiles(projectID, url, false, stop);
        callOnMainBlocking(this, stop, [&] { announceClipCount(projectID); });
        return;
    }

    const std::vector<AudioEnergySample> energy = masterEnergy(soundSource, probe.duration, stop);
    if (energy.empty())
        return;
    callOnMainBlocking(this, stop, [&] {
        QuillmarkProject* project = findProject(projectID);
        if (project == nullptr)
            return;
        project->audioEnergy = energy;
        project->socialSections =
            SongSection::detectSections(energy, project->transcript, project->socialSections, project->preset,
                                        std::max({probe.duration, project->sourceDuration, 1.0}));
        project->updatedAt = now();
        emit projectsChanged();
        saveLibrary();
    });
}

void AppState::openMasterAccess(const fs::path& url, const Grant& bookmark, bool resetPreview) {
    tasks.previewResolutionTask.cancel();
    master.failedPreviewBookmark.reset();
    master.previewRestoreFailed = false;
    master.lastPreviewRestoreMessage.clear();
    if (resetPreview) {
        master.sourceAccess.reset();
        master.sourceAccessBookmark.reset();
        master.resolvedPreviewURL.reset();
    }
    try {
        master.sourceAccess = PersistentBookmarkAccess::open(resolveBookmark(bookmark, false));
        master.sourceAccessBookmark = bookmark;
        makeMasterReadable(master.sourceAccess->url, bookmark);
    } catch (const std::exception& error) {
        // The file may still be readable where it was chosen.
        StudioLog::record("bookmark", url, error);
        master.sourceAccess.reset();
        master.sourceAccessBookmark = bookmark;
        makeMasterReadable(url, bookmark);
    }
}

void AppState::makeMasterReadable(const fs::path& url, const Grant& bookmark) {
    tasks.readablePreviewTask.cancel();
    master.resolvedPreviewURL.reset();
    master.masterPrepareMessage.clear();
    master.masterPrepareProgress = 0;
    master.masterPrepareActive = true;
    if (isAudioRepairText(statusMessage_))
        setStatusMessage("");
    if (QuillmarkProject* project = currentProject()) {
        if (project->lastError && StudioLog::isOpenFailureMessage(*project->lastError))
            project->lastError.reset();
        project->updatedAt = now();
        emit projectsChanged();
        scheduleSave();
    }
    const fs::path folder = cacheFolder();

    tasks.readablePreviewTask.start(
        [this, url, folder, bookmark](const TaskTicket& ticket) {
            // Progress comes from the preparation's threads; each report is
            // applied on the main thread while this task is still current.
            auto progress = [this, ticket, bookmark](const PreparationStage& stage, double fraction) {
                ticket.post([this, stage, fraction, bookmark] {
                    reportMasterPreparation(stage, fraction, bookmark);
                });
            };
            return MasterOpen::readableURL(url, folder, progress, MasterOpen::Converters::standard(),
                                           ticket.stopToken());
        },
        [this, bookmark](fs::path readable) { applyReadableMaster(readable, bookmark); },
        [this, url, bookmark](std::exception_ptr failure) {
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
    return project != nullptr && project->sourceBookmark && *project->sourceBookmark == bookmark;
}
} // namespace

void AppState::reportMasterPreparation(const PreparationStage& stage, double fraction,
                                       const Grant& bookmark) {
    if (!grantMatches(selectedProject(), bookmark))
        return;
    master.masterPrepareMessage = MasterOpen::preparationMessage(stage);
    master.masterPrepareProgress = fraction;
    if (stage.stage == PreparationStage::Case::audioRepaired ||
        stage.stage == PreparationStage::Case::audioUnplayable)
        setStatusMessage(master.masterPrepareMessage);
}

void AppState::applyReadableMaster(const fs::path& url, const Grant& bookmark) {
    const QuillmarkProject* project = selectedProject();
    if (!grantMatches(project, bookmark))
        return;
    const Uuid projectID = project->id;
    master.resolvedPreviewURL = url;
    master.masterPrepareActive = false;
    master.masterPrepareMessage.clear();
    master.masterPrepareProgress = 0;
    refreshLyricAudioCheck();
    startMotionRebuild(url, projectID);
}

void AppState::masterPreparationFailed(const std::exception& error, const fs::path& url,
                                       const Grant& bookmark) {
    if (!grantMatches(selectedProject(), bookmark))
        return;
    master.masterPrepareActive = false;
    master.masterPrepareMessage.clear();
    master.masterPrepareProgress = 0;
    if (dynamic_cast<const StudioLog::Failure*>(&error) == nullptr)
        StudioLog::record("open", url, error);
    const std::string message = error.what();
    setStatusMessage(message);
    updateSelectedProject([&](QuillmarkProject& project) { project.lastError = message; });
}

void AppState::startMotionRebuild(const fs::path& masterURL, const Uuid& projectID) {
    tasks.motionRebuildTask.start(
        [this, masterURL, projectID](const TaskTicket& ticket) {
            rebuildClipsAtFullSize(projectID, masterURL, ticket.stopToken());
        },
        [] {});
}

void AppState::resolvePreviewAccess(const Grant& bookmark) {
    auto resolver = services_.resolveMasterGrant;
    if (!resolver)
        resolver = [](const Grant& grant) { return resolveBookmark(grant, false); };
    const Clock& limitClock = clock();

    tasks.previewResolutionTask.start(
        [bookmark, resolver, &limitClock](const TaskTicket& ticket) {
            // The limit decides as soon as it passes: a resolution hanging in
            // the file system is left behind, and its late answer dropped.
            auto resolved = raceWithDeadline(limitClock, previewRestoreLimit, ticket.stopToken(),
                                             [bookmark, resolver](std::stop_token) {
                                                 const fs::path url = resolver(bookmark);
                                                 std::error_code error;
                                                 if (!fs::exists(url, error) || fs::is_directory(url, error))
                                                     throw BookmarkError(BookmarkError::unavailable);
                                                 return url;
                                             });
            if (!resolved)
                throw BookmarkError(BookmarkError::timedOut);
            return *resolved;
        },
        [this, bookmark](fs::path url) {
            if (!grantMatches(selectedProject(), bookmark))
                return;
            master.sourceAccess = PersistentBookmarkAccess::open(url);
            master.sourceAccessBookmark = bookmark;
            makeMasterReadable(master.sourceAccess->url, bookmark);
            master.failedPreviewBookmark.reset();
            master.previewRestoreFailed = false;
            master.lastPreviewRestoreMessage.clear();
        },
        [this, bookmark](std::exception_ptr failure) {
            if (!grantMatches(selectedProject(), bookmark))
                return;
            try {
                std::rethrow_exception(failure);
            } catch (const Cancelled&) {
            } catch (const std::exception& error) {
                recordPreviewRestoreFailure(error, bookmark);
            } catch (...) {
                recordPreviewRestoreFailure(BookmarkError(BookmarkError::unavailable), bookmark);
            }
        });
}

void AppState::recordPreviewRestoreFailure(const std::exception& error, const Grant& bookmark) {
    master.sourceAccess.reset();
    master.sourceAccessBookmark.reset();
    master.resolvedPreviewURL.reset();
    master.failedPreviewBookmark = bookmark;
    master.previewRestoreFailed = true;
    master.lastPreviewRestoreMessage = error.what();
    if (statusMessage_ != master.lastPreviewRestoreMessage)
        setStatusMessage(master.lastPreviewRestoreMessage);
}

bool AppState::masterFailedToOpen() const {
    const QuillmarkProject* project = selectedProject();
    return project != nullptr && project->sourceBookmark && !master.masterPrepareActive &&
           !master.resolvedPreviewURL && project->lastError && !project->lastError->empty();
}

void AppState::dismissUpscaleNotice(const QuillmarkProject& project) {
    auto defaults = UserDefaults::standard();
    dismissDeskNotice(project.id, true, fourKNoticeSignature(project), defaults);
    if (statusMessage_ == fourKUpscaleNotice)
        setStatusMessage("");
    ++review.deskNoticeRevision;
}

} // namespace quillmark
