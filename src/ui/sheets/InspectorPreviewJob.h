#pragma once

// Runs the still inspector's preview: the quick picture, then the master
// frame through the chosen upscale, each on a worker. A new key cancels the
// run under way at once; what a replaced or cancelled run makes is dropped.

#include <cstdint>
#include <functional>
#include <string>

#include <QImage>
#include <QObject>

#include "app/tasks/TaskHandle.h"
#include "model/CandidateFrame.h"
#include "model/StillUpscale.h"
#include "platform/foundation/Uuid.h"
#include "ui/sheets/InspectorPreviewWork.h"

namespace quillmark {

class MasterSession;

class InspectorPreviewJob : public QObject {
    Q_OBJECT

  public:
    struct Request {
        std::string key;
        Uuid projectID;
        CandidateFrame still;
        bool fillsWindow = false;
        StillUpscale engine = StillUpscale::original;
        double strength = 1.0;
        // Nothing is shown yet: the quick picture is read first.
        bool wantsQuickPicture = true;
    };
    struct Handlers {
        std::function<void(const Uuid& stillID, const QImage& picture)> quick;
        // `master` is the full master frame the picture was made from, read
        // from the project `projectID`.
        std::function<void(const Uuid& projectID, const Uuid& stillID, const PreviewPicture& picture,
                           const QImage& master)>
            done;
        std::function<void(const Uuid& stillID)> failed;
    };

    InspectorPreviewJob(MasterSession& master, Handlers handlers, QObject* parent = nullptr);
    ~InspectorPreviewJob() override;

    // Tests slow it down or make it fail.
    void setUpscale(PreviewUpscale upscale) { upscale_ = std::move(upscale); }

    // Starts a run unless the one under way has this key.
    void start(Request request);
    void cancel();
    const std::string& key() const { return key_; }
    bool isRunning() const { return running_; }

  private:
    bool current(std::uint64_t run) const { return run == run_ && running_; }

    MasterSession& master_;
    Handlers handlers_;
    PreviewUpscale upscale_;
    std::string key_;
    std::uint64_t run_ = 0;
    bool running_ = false;
    TaskHandle quick_;
    TaskHandle work_;
};

} // namespace quillmark
