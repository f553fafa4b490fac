// The Rescue of one still ("Creative upscale"): consent, the choice of
// engine, the run on a worker and its report in the banner and the status
// line. A Rescue stays with the project it started from: the picture comes
// from that project's master, and the file and the still's link go to that
// project, whatever is selected while it runs.

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/folders/FolderActions.h"
#include "app/master/MasterSession.h"
#include "app/rescue/RescueController.h"
#include "app/tasks/MainThread.h"
#include "log/StudioLog.h"
#include "model/LibraryLocations.h"
#include "model/Preferences.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/ErrorDetails.h"
#include "platform/secrets/SecretBackend.h"
#include "stills/rescue/OpenAIKeyStore.h"
#include "stills/rescue/RescueConsent.h"
#include "stills/rescue/RescueError.h"
#include "stills/rescue/RescueImageEdit.h"
#include "stills/rescue/RescueTexts.h"
#include "stills/rescue/RescuedFile.h"

namespace quillmark {

namespace {

// What the keyring said when asked for the image-edit key.
struct KeyLookup {
    std::optional<std::string> key;
    std::optional<std::string> failure; // the key store's sentence
};

KeyLookup lookUpKey(secrets::SecretBackend* store) {
    try {
        return {store != nullptr ? OpenAIKeyStore::loadKey(*store) : OpenAIKeyStore::loadKey(), std::nullopt};
    } catch (const std::exception& error) {
        return {std::nullopt, std::string(error.what())};
    }
}

void finished(const RescueController::RescueDone& done) {
    if (done)
        done();
}

} // namespace

// Does nothing when no project is selected; otherwise the Rescue is tied to the project selected
// at this moment, with consent still to be checked.
void RescueController::rescue(const Uuid& frameID) {
    if (store_.selectedProjectID())
        performRescue(frameID, false, *store_.selectedProjectID());
}

void RescueController::acceptRescueDisclosure() {
    // Both are copied before the reset below, because `update` clears the pending disclosure and
    // `performRescue` still needs its still and project.
    const std::optional<PendingRescueDisclosure> pending = state_.pendingRescueDisclosure;
    const std::optional<Uuid> projectID = pendingRescueProjectID_;
    if (!pending)
        return;
    // Consent is recorded before the project check, so it holds even when no project id was kept
    // and nothing starts.
    Rescue::recordConsent(pending->isWedding, pending->staysOnThisMac);
    pendingRescueProjectID_.reset();
    update([](RescueState& state) { state.pendingRescueDisclosure.reset(); });
    if (projectID)
        performRescue(pending->frameID, true, *projectID);
}

// Returns without emitting `changed` when nothing is pending.
void RescueController::cancelRescueDisclosure() {
    if (!state_.pendingRescueDisclosure)
        return;
    pendingRescueProjectID_.reset();
    update([](RescueState& state) { state.pendingRescueDisclosure.reset(); });
}

void RescueController::setRescueSize(RescueSize size) {
    update([&](RescueState& state) { state.rescueSize = size; });
}

void RescueController::performRescue(const Uuid& frameID, bool disclosureConfirmed, const Uuid& projectID,
                                     RescueDone done) {
    // A project that no longer exists ends the Rescue at once: only `done` runs.
    const QuillmarkProject* owner = store_.project(projectID);
    if (owner == nullptr) {
        finished(done);
        return;
    }
    const bool isWedding = owner->preset == PackPreset::wedding;
    // The local engine is chosen only when the library has a creative model bookmark and the
    // distribution channel is not "appstore"; with a bookmark on the "appstore" channel, or with
    // no bookmark, the Rescue goes to the service.
    const bool local =
        store_.library().creativeModelBookmark.has_value() && distributionChannel() != "appstore";
    if (!local) {
        runAPIRescue(frameID, projectID, disclosureConfirmed, std::move(done));
        return;
    }
    // Consent for the local engine is looked up with staysOnThisMac true; when it is missing, the
    // disclosure is raised and `done` runs now, so the caller sees this Rescue as ended.
    if (!disclosureConfirmed && !Rescue::hasConsent(isWedding, true)) {
        askRescueConsent(frameID, projectID, isWedding, true);
        finished(done);
        return;
    }
    runLocalRescue(frameID, projectID, std::move(done));
}

void RescueController::askRescueConsent(const Uuid& frameID, const Uuid& projectID, bool isWedding,
                                        bool staysOnThisMac) {
    // Kept beside the state rather than in it; `acceptRescueDisclosure` reads it to restart the
    // Rescue for the same project.
    pendingRescueProjectID_ = projectID;
    // The banner is pinned to the still that asked, with the local or the upload wording.
    update([&](RescueState& state) {
        state.pendingRescueDisclosure = PendingRescueDisclosure{frameID, isWedding, staysOnThisMac};
        state.rescueBannerID = frameID;
        state.rescueBanner =
            std::string(staysOnThisMac ? Rescue::confirmLocalBanner : Rescue::confirmUploadBanner);
    });
}

void RescueController::runLocalRescue(const Uuid& frameID, const Uuid& projectID, RescueDone done) {
    const QuillmarkProject* owner = store_.project(projectID);
    // Checked again because the project or the bookmark can be gone by the time this runs.
    if (owner == nullptr || !store_.library().creativeModelBookmark) {
        finished(done);
        return;
    }
    RescueJob job;
    job.engine = RescueJob::Engine::localModel;
    job.modelBookmark = *store_.library().creativeModelBookmark;
    startRescueRun(frameID, projectID, std::move(job), std::move(done));
}

void RescueController::runAPIRescue(const Uuid& frameID, const Uuid& projectID, bool disclosureConfirmed,
                                    RescueDone done) {
    // The keyring may wait for the user to unlock it: asked on a worker.
    rescueTasks_.start([this, frameID, projectID, disclosureConfirmed, done = std::move(done),
                        store = store_.services().seams.secretStore](std::stop_token) mutable {
        KeyLookup lookup = lookUpKey(store);
        // Everything after the look-up runs back on the main thread, where the project is read
        // again, since it may have been removed or edited while the keyring waited.
        postToMain(this, [this, frameID, projectID, disclosureConfirmed, done = std::move(done),
                          lookup = std::move(lookup)]() mutable {
            // The still must still belong to the project; a still deleted meanwhile ends the
            // Rescue silently.
            const QuillmarkProject* owner = store_.project(projectID);
            if (owner == nullptr ||
                std::none_of(owner->frames.begin(), owner->frames.end(),
                             [&](const CandidateFrame& frame) { return frame.id == frameID; })) {
                finished(done);
                return;
            }
            // A key store error goes only to the status line, not to the banner.
            if (lookup.failure) {
                store_.setStatus(*lookup.failure);
                finished(done);
                return;
            }
            // A missing key and an empty key are treated alike: the missing-key sentence goes to
            // both the status line and the still's banner.
            if (!lookup.key || lookup.key->empty()) {
                const std::string missing = RescueError::missingKey().what();
                store_.setStatus(missing);
                update([&](RescueState& state) {
                    state.rescueBannerID = frameID;
                    state.rescueBanner = missing;
                });
                finished(done);
                return;
            }
            const bool isWedding = owner->preset == PackPreset::wedding;
            // Consent for upload is asked only after a usable key is found, so a user without a
            // key never sees the disclosure; accepting it runs this whole path again with
            // `disclosureConfirmed` true.
            if (!disclosureConfirmed && !Rescue::hasConsent(isWedding, false)) {
                askRescueConsent(frameID, projectID, isWedding, false);
                finished(done);
                return;
            }
            RescueJob job;
            job.engine = RescueJob::Engine::imageEdit;
            job.key = std::move(*lookup.key);
            // The size is read here, after the key look-up, so a size changed while the keyring
            // waited is the one used.
            job.size = state_.rescueSize;
            job.session = ImageEditSession::fromUserDefaults();
            startRescueRun(frameID, projectID, std::move(job), std::move(done));
        });
    });
}

void RescueController::startRescueRun(const Uuid& frameID, const Uuid& projectID, RescueJob job,
                                      RescueDone done) {
    const QuillmarkProject* owner = store_.project(projectID);
    std::optional<RescueTarget> target;
    // `rescueTarget` can return nothing, for example when the still is not found, and the Rescue
    // then ends with only `done`.
    if (owner != nullptr)
        target = rescueTarget(*owner, folders_.cacheRoot(*owner), frameID);
    if (!target) {
        finished(done);
        return;
    }
    job.target = std::move(*target);
    job.master = master_.masterFrameSource(*owner);

    const std::string running(job.engine == RescueJob::Engine::localModel ? Rescue::runningLocalModel
                                                                          : Rescue::upscalingWithService);
    // The still stays in `rescueingIDs` until `finishRescue` or `failRescue` removes it.
    update([&](RescueState& state) {
        state.rescueingIDs.insert(frameID);
        state.rescueBannerID = frameID;
        state.rescueBanner = running;
    });
    store_.setStatus(running);

    // Rescues run side by side on `rescueTasks_`; the stop token reaches `runRescue`, which
    // reports a stop by throwing `Cancelled`.
    rescueTasks_.start([this, job = std::move(job), done = std::move(done)](std::stop_token stop) mutable {
        try {
            std::filesystem::path file = runRescue(job, stop);
            // The target is copied out of the job so the main thread can find the project and the
            // still by id.
            postToMain(this, [this, target = job.target, file = std::move(file), done = std::move(done)] {
                finishRescue(target, file, done);
            });
        } catch (const Cancelled&) {
            // Only the model's end stops a Rescue; nothing is left to report to.
        } catch (...) {
            // Any exception is carried to the main thread and rethrown there to reach its message;
            // the still's id is taken from the job before posting.
            postToMain(this, [this, frameID = job.target.frame.id, error = std::current_exception(),
                              done = std::move(done)] {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& failure) {
                    failRescue(frameID, failure, done);
                }
            });
        }
    });
}

void RescueController::finishRescue(const RescueTarget& target, const std::filesystem::path& file,
                                    const RescueDone& done) {
    // The still of the project the Rescue started from, found by id; a still
    // deleted meanwhile changes nothing.
    store_.updateProject(
        target.projectID, [&](QuillmarkProject& owner) { Rescue::markRescued(owner, target.frame.id, file); },
        ProjectSave::now);
    store_.setStatus(std::string(Rescue::savedStatus));
    update([&](RescueState& state) {
        state.rescueBannerID = target.frame.id;
        state.rescueBanner = std::string(Rescue::savedBanner);
        state.rescueingIDs.erase(target.frame.id);
    });
    finished(done);
}

// The exception's own sentence is shown in both the status line and the banner, and the still
// leaves `rescueingIDs`.
void RescueController::failRescue(const Uuid& frameID, const std::exception& error, const RescueDone& done) {
    const std::string message = error.what();
    // A sentence written for people over a library's or the service's own
    // words: those words go to the failure log, where support can read them.
    if (causeDetails(error))
        StudioLog::record("Rescue", std::nullopt, error);
    store_.setStatus(message);
    update([&](RescueState& state) {
        state.rescueBannerID = frameID;
        state.rescueBanner = message;
        state.rescueingIDs.erase(frameID);
    });
    finished(done);
}

} // namespace quillmark
