#pragma once

// The stages of one pack job as the model runs them. An object lives on the
// job's worker for one run; every look at the model is a blocking hop that
// ends the stage with Cancelled once the job was stopped (checked inside the
// hop, on the main thread), and every stage task is one of the model's task
// slots, whose worker fills the result the stage waits for.

#include <filesystem>
#include <stop_token>
#include <utility>

#include <QPointer>

#include "app/AppState.h"
#include "app/intake/ModelHop.h"
#include "app/tasks/MainThread.h"
#include "pipeline/PackDriver.h"
#include "pipeline/PackStageWork.h"

namespace quillmark {

class AppState::PackStageHops : public PackStages {
  public:
    // Made on the main thread.
    explicit PackStageHops(AppState* model)
        : model_(model), context_(model), work_(*model->packStageWork_),
          makeClip_(model->services().engines.cachedMotionClip) {}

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
    // Runs `function(model)` on the main thread and returns its result.
    template <class Function> auto hop(std::stop_token stop, Function function) {
        return onModel(model_, stop, std::move(function));
    }
    // Runs `function(model)` later on the main thread, unless by then the job
    // was stopped or the model is gone.
    template <class Function> void post(std::stop_token stop, Function function) {
        postToMain(context_, [model = model_, stop, function = std::move(function)]() mutable {
            if (model && !stop.stop_requested())
                function(*model);
        });
    }
    // The energy map of the audio when the lyrics stage needs no transcript.
    void energyStep(PackRun& run, double duration, std::stop_token stop);

    QPointer<AppState> model_;
    AppState* context_; // the receiver of posts; outlives the job's worker
    PackStageWork work_;
    CachedMotionClip makeClip_;
};

} // namespace quillmark
