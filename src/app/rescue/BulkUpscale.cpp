// "Upscale all stills": one choice of upscale written for every still of a
// project that lacks it, one still at a time on a worker, with its place in
// the status line and one summary at the end. The run works from a snapshot
// of the project it started in: its stills, its master and its cache folder;
// the creative choice rescues and looks up stills in that project too, so
// changing the selection meanwhile changes nothing about the run.

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ProjectStore.h"
#include "app/actions/BulkUpscaleRun.h"
#include "app/folders/FolderActions.h"
#include "app/master/MasterSession.h"
#include "app/rescue/RescueController.h"
#include "app/tasks/MainThread.h"
#include "model/ExportOptions.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Cancelled.h"
#include "stills/pictures/FinishedExports.h"
#include "stills/rescue/RescueConsent.h"
#include "stills/rescue/RescueTexts.h"

namespace quillmark {

namespace {

struct BulkUpscaleSnapshot {
    BulkUpscaleChoice choice;
    std::string title;
    std::vector<CandidateFrame> stills; // the ones to write, by time
    double strength = 1;
    QuillmarkProject project;
    std::filesystem::path cacheFolder;
    MasterFrameSource master;
    std::size_t skippedAtStart = 0;
};

// What the run asks of the controller on the main thread.
struct BulkUpscaleHooks {
    // Shows the run's place before the still at `position`.
    std::function<void(std::size_t position)> progress;
    // The still as the run's project holds it now; none when it is gone.
    std::function<std::optional<CandidateFrame>(const Uuid& frameID)> currentStill;
    // Runs the Rescue of a still of the run's project and returns when it
    // has ended; then whether the creative upscale declined to work.
    std::function<bool(const Uuid& frameID)> rescueDeclined;
};

double clampedStrength(double intensity) {
    if (std::isnan(intensity))
        return 0;
    return std::clamp(intensity, 0.0, 1.0);
}

// Deals with the still at `position`: writes it, passes it over or counts its failure.
void bulkUpscaleStill(const BulkUpscaleSnapshot& run, std::size_t position, std::stop_token stop,
                      const BulkUpscaleHooks& hooks, BulkUpscaleTally& tally) {
    const auto width = static_cast<int>(run.project.sourceWidth);
    const auto height = static_cast<int>(run.project.sourceHeight);
    hooks.progress(position);
    const CandidateFrame& still = run.stills[position];

    if (run.choice.kind == BulkUpscaleChoice::Kind::local) {
        // Another action may have written the file meanwhile: passed
        // over, counted nowhere.
        if (StillPixels::existingUpscale(still, run.choice.engine, width, height, run.cacheFolder,
                                         run.strength))
            return;
        try {
            upscaleOneStill(still, run.choice.engine, width, height, run.cacheFolder, run.master,
                            run.strength, stop);
            ++tally.written;
        } catch (const Cancelled&) {
            // The loop ends at its next look.
        } catch (const std::exception& error) {
            tally.failures.emplace_back(error.what());
        }
        return;
    }

    const std::optional<CandidateFrame> before = hooks.currentStill(still.id);
    if ((before && hasRescuedFile(*before)) || hasRescuedFile(still))
        return;
    // A Rescue is never cut short: the stop is looked at once it has ended.
    const bool declined = hooks.rescueDeclined(still.id);
    if (stop.stop_requested())
        return;
    if (declined) {
        tally.blocked = true;
        return;
    }
    const std::optional<CandidateFrame> after = hooks.currentStill(still.id);
    if (hasRescuedFile(after ? *after : still))
        ++tally.written;
    else
        tally.failures.push_back(creativeUnfinishedLine(run.title, still));
}

// Runs on the worker until every still is dealt with or `stop` comes.
BulkUpscaleTally runBulkUpscale(const BulkUpscaleSnapshot& run, std::stop_token stop,
                                const BulkUpscaleHooks& hooks) {
    BulkUpscaleTally tally;
    tally.title = run.title;
    tally.skippedAtStart = run.skippedAtStart;
    for (std::size_t position = 0; position < run.stills.size(); ++position) {
        if (stop.stop_requested())
            break;
        try {
            bulkUpscaleStill(run, position, stop, hooks, tally);
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& error) {
            // A fault outside one still's own upscale ends the run with what
            // it wrote so far, rather than leaving it running for ever.
            tally.fault = error.what();
            break;
        }
    }
    tally.stopped = stop.stop_requested();
    return tally;
}

} // namespace

const std::set<std::string>& RescueController::creativeStopMessages() {
    static const std::set<std::string> messages(Rescue::creativeStopMessages.begin(),
                                                Rescue::creativeStopMessages.end());
    return messages;
}

bool RescueController::creativeUpscaleBlocked() const {
    const auto& stops = creativeStopMessages();
    return state_.pendingRescueDisclosure.has_value() || stops.count(state_.rescueBanner) > 0 ||
           stops.count(store_.statusMessage()) > 0;
}

void RescueController::startBulkUpscale(const BulkUpscaleChoice& choice) {
    if (state_.isBulkUpscaling)
        return;
    const QuillmarkProject* selected = store_.selectedProject();
    if (selected == nullptr) {
        store_.setStatus(std::string(nothingToUpscaleMessage));
        return;
    }
    std::vector<CandidateFrame> stills = selected->frames;
    if (stills.empty()) {
        store_.setStatus(std::string(noStillsToUpscaleMessage));
        return;
    }
    std::stable_sort(stills.begin(), stills.end(), [](const CandidateFrame& a, const CandidateFrame& b) {
        return a.timestamp < b.timestamp;
    });

    auto run = std::make_shared<BulkUpscaleSnapshot>();
    run->choice = choice;
    run->title = choice.title();
    run->strength = clampedStrength(store_.exportOptions().upscaleIntensity);
    run->project = *selected;
    run->cacheFolder = folders_.cacheRoot(*selected);
    run->master = master_.masterFrameSource(*selected);
    const auto width = static_cast<int>(selected->sourceWidth);
    const auto height = static_cast<int>(selected->sourceHeight);
    std::copy_if(stills.begin(), stills.end(), std::back_inserter(run->stills),
                 [&](const CandidateFrame& still) {
                     return choice.stillNeedsWrite(still, width, height, run->cacheFolder, run->strength);
                 });
    run->skippedAtStart = stills.size() - run->stills.size();
    if (run->stills.empty()) {
        store_.setStatus(everyStillHasMessage(run->title));
        return;
    }

    update([](RescueState& state) {
        state.isBulkUpscaling = true;
        state.bulkUpscaleProgress = 0;
    });
    store_.setStatus(bulkUpscaleStartLine(run->title, run->stills.size(), run->skippedAtStart));

    auto stop = std::make_shared<std::stop_source>();
    bulkUpscaleStop_ = stop;
    bulkUpscaleTask_.start(
        [this, run, stop](const TaskTicket& ticket) {
            // The controller's end stops the run as well as the user's Stop does.
            const std::stop_callback modelGoing(ticket.stopToken(), [stop] { stop->request_stop(); });
            const Uuid projectID = run->project.id;
            BulkUpscaleHooks hooks;
            hooks.progress = [&](std::size_t position) {
                ticket.post([this, run, position] {
                    const double fraction =
                        static_cast<double>(position) / static_cast<double>(run->stills.size());
                    update([&](RescueState& state) { state.bulkUpscaleProgress = fraction; });
                    store_.setStatus(bulkUpscaleProgressLine(run->title, position, run->stills.size()));
                });
            };
            hooks.currentStill = [&](const Uuid& frameID) {
                return callOnMainBlocking(this, ticket.stopToken(), [this, projectID, frameID] {
                    std::optional<CandidateFrame> found;
                    if (const QuillmarkProject* owner = store_.project(projectID))
                        for (const CandidateFrame& frame : owner->frames)
                            if (frame.id == frameID) {
                                found = frame;
                                break;
                            }
                    return found;
                });
            };
            hooks.rescueDeclined = [&](const Uuid& frameID) {
                struct Ended {
                    std::mutex lock;
                    std::condition_variable_any changed;
                    bool ended = false;
                };
                auto ended = std::make_shared<Ended>();
                callOnMainBlocking(this, ticket.stopToken(), [this, projectID, frameID, ended] {
                    performRescue(frameID, false, projectID, [ended] {
                        {
                            std::lock_guard guard(ended->lock);
                            ended->ended = true;
                        }
                        ended->changed.notify_all();
                    });
                });
                {
                    std::unique_lock guard(ended->lock);
                    if (!ended->changed.wait(guard, ticket.stopToken(), [&] { return ended->ended; }))
                        throw Cancelled();
                }
                return callOnMainBlocking(this, ticket.stopToken(),
                                          [this] { return creativeUpscaleBlocked(); });
            };
            try {
                return runBulkUpscale(*run, stop->get_token(), hooks);
            } catch (const Cancelled&) {
                // The controller is going; its end step is dropped anyway.
                BulkUpscaleTally gone;
                gone.stopped = true;
                return gone;
            }
        },
        [this](BulkUpscaleTally tally) { endBulkUpscale(tally); },
        [this](std::exception_ptr error) {
            // Whatever escapes the worker still ends the run.
            BulkUpscaleTally ended;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& fault) {
                ended.fault = fault.what();
            } catch (...) {
                // Nothing to show of it: the run reads as stopped, not finished.
                ended.stopped = true;
            }
            endBulkUpscale(ended);
        });
}

void RescueController::stopBulkUpscale() {
    if (bulkUpscaleStop_)
        bulkUpscaleStop_->request_stop();
}

void RescueController::endBulkUpscale(const BulkUpscaleTally& tally) {
    bulkUpscaleStop_.reset();
    update([&](RescueState& state) {
        state.isBulkUpscaling = false;
        if (!tally.stopped)
            state.bulkUpscaleProgress = 1;
    });
    if (auto summary = bulkUpscaleSummary(tally, store_.statusMessage(), state_.rescueBanner))
        store_.setStatus(*summary);
}

} // namespace quillmark
