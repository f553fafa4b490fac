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

#include "app/AppState.h"
#include "app/master/MasterSession.h"
#include "app/tasks/MainThread.h"
#include "model/Preferences.h"
#include "platform/foundation/Cancelled.h"
#include "platform/secrets/SecretBackend.h"
#include "stills/OpenAIKeyStore.h"
#include "stills/RescueConsent.h"
#include "stills/RescueError.h"
#include "stills/RescueImageEdit.h"
#include "stills/RescueTexts.h"
#include "stills/RescuedFile.h"

namespace quillmark {

namespace {

// What the keyring said when asked for the image-edit key.
struct KeyLookup {
    // Set when the key store answered without throwing; it can still be empty when the store holds
    // no key.
    std::optional<std::string> key;
    // Filled only when the key store threw a std::exception, and then the key is left empty.
    std::optional<std::string> failure; // the key store's sentence
};

// Uses the given secret backend when there is one, otherwise the key store's default overload. Any
// std::exception is turned into failure text, so the worker that calls this never throws from the
// lookup.
KeyLookup lookUpKey(secrets::SecretBackend* store) {
    try {
        return {store != nullptr ? OpenAIKeyStore::loadKey(*store) : OpenAIKeyStore::loadKey(), std::nullopt};
    } catch (const std::exception& error) {
        return {std::nullopt, std::string(error.what())};
    }
}

// Most exits of the Rescue flow end here, so the caller's completion callback runs; an empty
// callback is skipped.
void finished(const AppState::RescueDone& done) {
    if (done)
        done();
}

} // namespace

// Without a selected project nothing happens. Otherwise the run is not yet confirmed, so consent
// is checked, and no completion callback is passed.
void AppState::rescue(const Uuid& frameID) {
    if (selectedProjectID_)
        performRescue(frameID, false, *selectedProjectID_);
}

// The pending disclosure and its project are copied first because both are reset below. Consent is
// recorded for the wedding and local-or-upload pair that was shown. The run then restarts as
// confirmed against the project saved when consent was asked, not the current selection. Without a
// saved project, consent is still recorded but nothing runs.
void AppState::acceptRescueDisclosure() {
    const std::optional<PendingRescueDisclosure> pending = rescue_.pendingRescueDisclosure;
    const std::optional<Uuid> projectID = pendingRescueProjectID_;
    if (!pending)
        return;
    Rescue::recordConsent(pending->isWedding, pending->staysOnThisMac);
    pendingRescueProjectID_.reset();
    updateRescue([](RescueState& state) { state.pendingRescueDisclosure.reset(); });
    if (projectID)
        performRescue(pending->frameID, true, *projectID);
}

// Declining records no consent and starts nothing; the banner text set by the request is left as
// it is.
void AppState::cancelRescueDisclosure() {
    if (!rescue_.pendingRescueDisclosure)
        return;
    pendingRescueProjectID_.reset();
    updateRescue([](RescueState& state) { state.pendingRescueDisclosure.reset(); });
}

// The API path reads this size only when its key lookup returns. A change made while the keyring
// waits therefore still applies to that run.
void AppState::setRescueSize(RescueSize size) {
    updateRescue([&](RescueState& state) { state.rescueSize = size; });
}

// Picks the engine. The local model is used only when a model bookmark is set and the distribution
// channel is not "appstore"; every other case goes to the API path. The API path checks consent
// itself, after the key lookup. When consent has to be asked for, done runs at once, so it marks
// the end of this attempt, not of a later confirmed run.
void AppState::performRescue(const Uuid& frameID, bool disclosureConfirmed, const Uuid& projectID,
                             RescueDone done) {
    const QuillmarkProject* owner = project(projectID);
    if (owner == nullptr) {
        finished(done);
        return;
    }
    const bool isWedding = owner->preset == PackPreset::wedding;
    const bool local = library_.creativeModelBookmark.has_value() && distributionChannel() != "appstore";
    if (!local) {
        runAPIRescue(frameID, projectID, disclosureConfirmed, std::move(done));
        return;
    }
    // Consent is kept per pair: the wedding flag and whether the picture stays on this machine,
    // which is true here.
    if (!disclosureConfirmed && !Rescue::hasConsent(isWedding, true)) {
        askRescueConsent(frameID, projectID, isWedding, true);
        finished(done);
        return;
    }
    runLocalRescue(frameID, projectID, std::move(done));
}

void AppState::askRescueConsent(const Uuid& frameID, const Uuid& projectID, bool isWedding,
                                bool staysOnThisMac) {
    // The project is kept outside RescueState so that accepting can run against it even if the
    // selection changes.
    pendingRescueProjectID_ = projectID;
    updateRescue([&](RescueState& state) {
        state.pendingRescueDisclosure = PendingRescueDisclosure{frameID, isWedding, staysOnThisMac};
        state.rescueBannerID = frameID;
        state.rescueBanner =
            std::string(staysOnThisMac ? Rescue::confirmLocalBanner : Rescue::confirmUploadBanner);
    });
}

// Checks again for the project and the model bookmark; if either is missing, the attempt ends
// through done.
void AppState::runLocalRescue(const Uuid& frameID, const Uuid& projectID, RescueDone done) {
    const QuillmarkProject* owner = project(projectID);
    if (owner == nullptr || !library_.creativeModelBookmark) {
        finished(done);
        return;
    }
    RescueJob job;
    job.engine = RescueJob::Engine::localModel;
    job.modelBookmark = *library_.creativeModelBookmark;
    startRescueRun(frameID, projectID, std::move(job), std::move(done));
}

void AppState::runAPIRescue(const Uuid& frameID, const Uuid& projectID, bool disclosureConfirmed,
                            RescueDone done) {
    // The keyring may wait for the user to unlock it: asked on a worker.
    rescueTasks_.start([this, frameID, projectID, disclosureConfirmed, done = std::move(done),
                        store = services_.seams.secretStore](std::stop_token) mutable {
        // Runs on the worker and may block until the keyring answers.
        KeyLookup lookup = lookUpKey(store);
        postToMain(this, [this, frameID, projectID, disclosureConfirmed, done = std::move(done),
                          lookup = std::move(lookup)]() mutable {
            // Back on the main thread, the project and the still are looked up again, because
            // either may have been deleted while the keyring waited.
            const QuillmarkProject* owner = project(projectID);
            if (owner == nullptr ||
                std::none_of(owner->frames.begin(), owner->frames.end(),
                             [&](const CandidateFrame& frame) { return frame.id == frameID; })) {
                finished(done);
                return;
            }
            // A key-store error goes only to the status line. A missing or empty key also goes to
            // the still's banner.
            if (lookup.failure) {
                setStatusMessage(*lookup.failure);
                finished(done);
                return;
            }
            if (!lookup.key || lookup.key->empty()) {
                const std::string missing = RescueError::missingKey().what();
                setStatusMessage(missing);
                updateRescue([&](RescueState& state) {
                    state.rescueBannerID = frameID;
                    state.rescueBanner = missing;
                });
                finished(done);
                return;
            }
            const bool isWedding = owner->preset == PackPreset::wedding;
            // Consent for uploading is asked only once a key exists, so the disclosure never
            // appears for a run that could not start.
            if (!disclosureConfirmed && !Rescue::hasConsent(isWedding, false)) {
                askRescueConsent(frameID, projectID, isWedding, false);
                finished(done);
                return;
            }
            RescueJob job;
            job.engine = RescueJob::Engine::imageEdit;
            job.key = std::move(*lookup.key);
            // The size and the image-edit session are read now, on the main thread, not when the
            // Rescue was asked for.
            job.size = rescue_.rescueSize;
            job.session = ImageEditSession::fromUserDefaults();
            startRescueRun(frameID, projectID, std::move(job), std::move(done));
        });
    });
}

// Builds the target from the project and its cache root; without one the attempt ends. Before the
// worker starts, the still is marked as in progress and both the banner and the status line get
// the running text for the chosen engine.
void AppState::startRescueRun(const Uuid& frameID, const Uuid& projectID, RescueJob job, RescueDone done) {
    const QuillmarkProject* owner = project(projectID);
    std::optional<RescueTarget> target;
    if (owner != nullptr)
        target = rescueTarget(*owner, cacheRoot(*owner), frameID);
    if (!target) {
        finished(done);
        return;
    }
    job.target = std::move(*target);
    job.master = master_->masterFrameSource(*owner);

    const std::string running(job.engine == RescueJob::Engine::localModel ? Rescue::runningLocalModel
                                                                          : Rescue::upscalingWithService);
    updateRescue([&](RescueState& state) {
        state.rescueingIDs.insert(frameID);
        state.rescueBannerID = frameID;
        state.rescueBanner = running;
    });
    setStatusMessage(running);

    // The worker runs the job with the task's stop token. On success, finishRescue is posted to
    // the main thread. Cancelled is swallowed: the still stays in rescueingIDs and done is not
    // called. Any other exception is captured and rethrown on the main thread, so failRescue
    // receives its std::exception text.
    rescueTasks_.start([this, job = std::move(job), done = std::move(done)](std::stop_token stop) mutable {
        try {
            std::filesystem::path file = runRescue(job, stop);
            // The target is copied out because the job stays with the worker lambda.
            postToMain(this, [this, target = job.target, file = std::move(file), done = std::move(done)] {
                finishRescue(target, file, done);
            });
        } catch (const Cancelled&) {
            // Only the model's end stops a Rescue; nothing is left to report to.
        } catch (...) {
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

// Each success path ends here on the main thread.
void AppState::finishRescue(const RescueTarget& target, const std::filesystem::path& file,
                            const RescueDone& done) {
    // The still of the project the Rescue started from, found by id; a still
    // deleted meanwhile changes nothing.
    updateProject(target.projectID,
                  [&](QuillmarkProject& owner) { Rescue::markRescued(owner, target.frame.id, file); });
    // The saved text replaces the running text in both the status line and the banner, and the
    // still leaves the in-progress set.
    setStatusMessage(std::string(Rescue::savedStatus));
    updateRescue([&](RescueState& state) {
        state.rescueBannerID = target.frame.id;
        state.rescueBanner = std::string(Rescue::savedBanner);
        state.rescueingIDs.erase(target.frame.id);
    });
    finished(done);
}

// The error's text is used both as the status line and as the still's banner, and the still leaves
// the in-progress set so it can be tried again.
void AppState::failRescue(const Uuid& frameID, const std::exception& error, const RescueDone& done) {
    const std::string message = error.what();
    setStatusMessage(message);
    updateRescue([&](RescueState& state) {
        state.rescueBannerID = frameID;
        state.rescueBanner = message;
        state.rescueingIDs.erase(frameID);
    });
    finished(done);
}

} // namespace quillmark
