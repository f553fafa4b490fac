#pragma once

// The stages of one pack job as the controller runs them. An object lives on
// the job's worker for one run; every look at a project is a blocking hop that
// ends the stage with Cancelled once the job was stopped (checked inside the
// hop, on the main thread), and every stage task is one of the controller's
// task slots, whose worker fills the result the stage waits for.

#include <filesystem>
#include <stop_token>
#include <utility>

#include <QPointer>

#include "app/intake/ModelHop.h"
#include "app/pack/PackJobController.h"
#include "app/tasks/MainThread.h"
#include "pipeline/PackDriver.h"
#include "pipeline/PackStageWork.h"

namespace quillmark {

class PackJobController::PackStageHops : public PackStages {
  public:
    // Made on the main thread.
    explicit PackStageHops(PackJobController* controller)
        : controller_(controller), context_(controller), work_(*controller->packStageWork_),
          cutClipFiles_(controller->bridges_.cutClipFiles) {}

    void picture(PackRun& run, std::stop_token stop) override;
    void stems(PackRun& run, std::stop_token stop) override;
    void lyrics(PackRun& run, std::stop_token stop) override;
    void clips(PackRun& run, std::stop_token stop) override;
    void finish(PackRun& run, std::stop_token stop) override;
    void boundary(PackStage stage, bool ended) override {
        if (work_.stageBoundary)
            work_.stageBoundary(stage, ended);
    }

  private:
    // Runs `function(controller)` on the main thread and returns its result.
    template <class Function> auto hop(std::stop_token stop, Function function) {
        return onModel(controller_, stop, std::move(function));
    }
    // Runs `function(controller)` later on the main thread, unless by then
    // the job was stopped or the controller is gone.
    template <class Function> void post(std::stop_token stop, Function function) {
        postToMain(context_, [controller = controller_, stop, function = std::move(function)]() mutable {
            if (controller && !stop.stop_requested())
                function(*controller);
        });
    }
    // The energy map of the audio when the lyrics stage needs no transcript.
    void energyStep(PackRun& run, double duration, std::stop_token stop);

    QPointer<PackJobController> controller_;
    PackJobController* context_; // the receiver of posts; outlives the job's worker
    PackStageWork work_;
    decltype(PackJobBridges::cutClipFiles) cutClipFiles_;
};

} // namespace quillmark
