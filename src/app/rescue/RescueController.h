#pragma once

// Rescue of single stills, its consent, and the upscale of every still. All
// of it runs on the main thread; the key look-up, the redraw and the
// upscales run on workers, which hand their ends back to this controller.

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>

#include <QObject>

#include "app/actions/BulkUpscaleChoice.h"
#include "app/actions/RescueRun.h"
#include "app/intake/BackgroundTasks.h"
#include "app/rescue/RescueState.h"
#include "app/tasks/TaskHandle.h"
#include "pipeline/MasterFrame.h"
#include "platform/foundation/Uuid.h"
#include "stills/rescue/RescueSize.h"

namespace quillmark {

class FolderActions;
class MasterSession;

class ProjectStore;
struct BulkUpscaleTally;
struct QuillmarkProject;

class RescueController : public QObject {
    Q_OBJECT

  public:
    // `folders` gives a project's working cache folder, `master` what a
    // worker needs to take the picture of the project's master.
    RescueController(ProjectStore& store, const FolderActions& folders, const MasterSession& master,
                     QObject* parent = nullptr);
    // Stops the bulk upscale and every Rescue and waits for their workers.
    ~RescueController() override;

    const RescueState& state() const { return state_; }

    // Runs on the main thread once a Rescue has ended: declined for want of
    // consent, failed (reported) or stored.
    using RescueDone = std::function<void()>;
    // The Rescue of a still of the selected project; nothing without one.
    void rescue(const Uuid& frameID);
    // Records the consent the pending Rescue asked for (its kind of project
    // and its destination) and starts that Rescue.
    void acceptRescueDisclosure();
    // Drops the pending Rescue without recording any consent.
    void cancelRescueDisclosure();
    // The Rescue of a still of the project `projectID`, from consent to the
    // stored file; the picture, the file and the still's link all stay with
    // that project whatever is selected meanwhile. `disclosureConfirmed`
    // skips the consent look-up (the user has just agreed).
    void performRescue(const Uuid& frameID, bool disclosureConfirmed, const Uuid& projectID,
                       RescueDone done = {});
    void setRescueSize(RescueSize size);
    // Texts a creative upscale leaves when it declines to work on a still.
    static const std::set<std::string>& creativeStopMessages();
    // True while a Rescue waits for consent or its banner or the status line
    // shows one of creativeStopMessages.
    bool creativeUpscaleBlocked() const;
    // Writes `choice`'s file for every still of the selected project that
    // lacks it, one still at a time, or says why nothing starts.
    void startBulkUpscale(const BulkUpscaleChoice& choice);
    // Stops the run before its next still; what it wrote stays and its
    // summary is shown.
    void stopBulkUpscale();

    // For quitting: asks the bulk upscale to stop without waiting, so it
    // winds down beside the model's other workers.
    void cancelTasks();
    // For quitting: stops the bulk upscale and waits for it and for every
    // Rescue. Ends they posted meanwhile are left queued to this controller.
    void stopAndJoinTasks();

  signals:
    void changed();

  private:
    friend struct AppStateTestAccess;

    // The change runs, then `changed`.
    template <class Mutation> void update(Mutation&& mutation) {
        std::forward<Mutation>(mutation)(state_);
        emit changed();
    }

    void askRescueConsent(const Uuid& frameID, const Uuid& projectID, bool isWedding, bool staysOnThisMac);
    void runLocalRescue(const Uuid& frameID, const Uuid& projectID, RescueDone done);
    void runAPIRescue(const Uuid& frameID, const Uuid& projectID, bool disclosureConfirmed, RescueDone done);
    void startRescueRun(const Uuid& frameID, const Uuid& projectID, RescueJob job, RescueDone done);
    void finishRescue(const RescueTarget& target, const std::filesystem::path& file, const RescueDone& done);
    void failRescue(const Uuid& frameID, const std::exception& error, const RescueDone& done);
    void endBulkUpscale(const BulkUpscaleTally& tally);

    ProjectStore& store_;
    const FolderActions& folders_;
    const MasterSession& master_;
    RescueState state_;
    // The project the Rescue waiting for consent started from.
    std::optional<Uuid> pendingRescueProjectID_;
    // The stop of the running bulk upscale: its own, so a stopped run still
    // reaches its end step (a cancelled task's posts would be dropped).
    std::shared_ptr<std::stop_source> bulkUpscaleStop_;
    // Rescues run side by side and cannot be stopped; they end with the
    // controller.
    BackgroundTasks rescueTasks_;
    TaskHandle bulkUpscaleTask_{this};
};

} // namespace quillmark
