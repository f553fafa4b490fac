#pragma once

// The pack job: starting, stopping and skipping its stages, their reports and
// endings, the stem-split watch, finishing, tagging and naming, and the edits
// of the selected project that the job reads. Lives on the main thread; the
// stages run on the job's worker and hop here for every look at a project.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>

#include "analysis/audio/StemSplitStatus.h"
#include "app/AppServices.h"
#include "app/intake/BackgroundTasks.h"
#include "app/intake/ClipFileRuns.h"
#include "app/intake/MasterAttach.h"
#include "app/pack/PackJobState.h"
#include "app/tasks/TaskHandle.h"
#include "model/PackConfig.h"
#include "model/QuillmarkProject.h"
#include "pipeline/LabelPerson.h"
#include "pipeline/MasterFrame.h"
#include "pipeline/PackJob.h"
#include "pipeline/PackStageWorkHandle.h"
#include "pipeline/TagPass.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

class MasterSession;
class ProjectStore;
struct ExportOptions;

// What the pack job reaches beyond the store. The model wires each one.
struct PackJobBridges {
    // Cuts the motion clips of the job's project into `cacheFolder` as the
    // pack's skippable clip step; runs on the job's worker and returns when
    // done, skipped or stopped.
    std::function<void(const Uuid& projectID, const std::filesystem::path& master,
                       const std::filesystem::path& cacheFolder, std::stop_token stop)>
        cutClipFiles;
    // Turns the review's fresh-only switch off.
    std::function<void()> showAllItems;
    // Where the review's playhead stands.
    std::function<double()> playheadSeconds;
    // Selects a project (the selection change rule runs).
    std::function<void(const Uuid& projectID)> selectProject;
    // Changes the export options (their change rule runs).
    std::function<void(const ExportOptions& options)> setExportOptions;
};

class PackJobController : public QObject {
    Q_OBJECT

  public:
    // `master` is the open master: a job stops its rebuild and audio check,
    // reads its readable preview and its frame source.
    PackJobController(ProjectStore& store, MasterSession& master, PackJobBridges bridges,
                      QObject* parent = nullptr);
    // Stops the running job and every task of the pack and waits for them.
    ~PackJobController() override;

    const PackJobState& state() const { return state_; }
    // The serial of the newest job start.
    std::uint64_t jobSerial() const { return state_.jobSerial; }

    // --- Pack job requests (the review actions build a PackJob and start it) ---
    void runPack();
    void continuePack();
    void analyzeBestMoments();
    void selectHeroes();
    void scoreStills();
    void findClips();
    // Adds motion clips planned from the stills; returns how many were added.
    int planMotionsFromStills(int limit);
    void buildLyricTimeline();
    void analyzeTimeline();
    void runBatch();
    void applyPreset(PackPreset preset);
    void setPackConfig(const PackConfig& config);
    void syncExportOptions(const std::optional<PackConfig>& config, bool resetFormats);
    void selectSongSection(const std::string& name);

    // --- Starting, stopping and skipping a pack job ---
    // Starts a run on the selected project, or refuses in the status line.
    void startPack(const PackJob& job);
    void stopPack();
    void skipCurrentStep();
    void skipStemSplit();
    void skipLyrics();
    void skipScoring();
    // The step the user may skip now, if any.
    void setSkippableStep(std::optional<PackStepSkip> step);
    void clearSkippableStep(PackStepSkip step);

    // --- Interrupted jobs ---
    bool hasInterruptedJob() const;
    std::optional<QuillmarkProject> resumableProject() const;
    std::string resumeBlockReason() const;

    // --- Tagging pass (the collection runs on a worker on copies of the
    // project's lists; only the newest pass merges) ---
    void startTaggingPass(const Uuid& projectID);
    // Starts the expression scan engine on the project (no id: the selected
    // one), replacing the scan before.
    void startExpressionTask(const std::optional<Uuid>& projectID = std::nullopt);
    // The expression scan (the body of the expressionScan engine): measures
    // the smile of every still of the project without a measure, on a worker
    // in the expression task; a newer scan drops an older one's measures.
    void runExpressionScan(const Uuid& projectID);

    // --- People ---
    // Starts a find-more job for the person on the still, finding the still's
    // face print first; without one, opens the naming flow.
    void findMore(const Uuid& stillID);
    // Opens the naming flow for a still of the selected project; `name` is
    // the suggested name (empty for none). Nothing while a naming runs.
    void findFaces(const Uuid& stillID, const std::string& name);

    // --- Keywords (asked through the text prompt) ---
    void addKeywordToFrame(const Uuid& frameID);
    void addKeywordToMotion(const Uuid& motionID);

    // --- Social range, artist and song, and lyric desk edits of the
    // selected project (each stamps it and schedules a save) ---
    void setSocialRangeStart(double time);
    void setSocialRangeEnd(double time);
    // While a mark is dragged (`persist` false) the range changes without a
    // stamp or a save; the end of the drag calls again with `persist` true.
    void setSocialRange(double start, double end, bool persist);
    void clearSocialRange();
    void setArtist(const std::string& text);
    void setSong(const std::string& text);
    void setLyricText(const Uuid& id, const std::string& text);
    void retimeLyricLine(const Uuid& id, double start, double duration);
    // A blank line at the playhead.
    void addLyricLine();
    void deleteLyricLine(const Uuid& id);
    void slipLyrics(double bySeconds);

    // --- Clip files of the motion clips (cut on workers, see
    // app/intake/ClipFileRuns.h) ---
    // The motion clips of the project, empty when no project has the id.
    std::vector<MotionCandidate> motions(const Uuid& projectID) const;

    // --- Quitting ---
    // Asks every task of the pack to stop without waiting for it.
    void cancelTasks();
    // Cancels every task of the pack and waits for their workers.
    void stopAndJoinTasks();

  signals:
    void changed();

  private:
    friend struct AppStateTestAccess;
    // The composition root wires the master's song clips to the clip count.
    friend class AppState;
    // The clip runs hand their results back here.
    friend void buildClipFiles(const QPointer<AppState>& model, const Uuid& projectID,
                               const std::filesystem::path& master, bool announce,
                               const CachedMotionClip& makeClip, std::stop_token stop,
                               const std::optional<std::filesystem::path>& cacheFolder);
    friend void completeMasterAttach(const QPointer<AppState>& model, const std::filesystem::path& url,
                                     const Uuid& projectID, bool hasSong, const CachedMotionClip& makeClip,
                                     std::stop_token stop);

    // The task slots of the pack's stages; each holds at most one task.
    struct Tasks {
        explicit Tasks(QObject* context)
            : stemSplitTask(context), scoringTask(context), lyricPackTask(context), stemClock(context),
              expressionTask(context) {}

        TaskHandle stemSplitTask;
        TaskHandle scoringTask;
        TaskHandle lyricPackTask;
        TaskHandle stemClock;
        TaskHandle expressionTask;
    };

    // The running stem split as the watch sees it.
    struct StemWatch {
        Uuid projectID;
        Clock::TimePoint started;
        Clock::TimePoint advanced;
        StemSplitStatus::Snapshot snapshot;
    };

    // The stages of one job, run on its worker (PackStageHops.h and the
    // Pack<Stage>Stage.cpp files).
    class PackStageHops;

    // --- The stages of a running pack job: their reports and endings on the
    // main thread (the stages themselves run on the job's worker) ---
    // An analyzer report while scoring runs: progress, status and the skip control.
    void scoringProgress(const Uuid& projectID, const std::string& message, double fraction);
    // Stills scored so far, while the job's scoring generation is current and
    // the project is still analysing.
    void mergeStreamedFrames(const std::vector<CandidateFrame>& batch, const Uuid& projectID,
                             std::uint64_t generation, const std::vector<CandidateFrame>& startFrames);
    // A transcription report while the transcription runs.
    void lyricProgress(const Uuid& projectID, const std::string& message, double fraction);
    // The endings of a split that brought no stems, while its generation is current.
    void stemSplitSkipped(std::uint64_t generation, bool jobCancelled);
    void stemSplitFailed(std::uint64_t generation, std::exception_ptr error);

    // --- Stem-split watch (a one-second clock on the store's Clock) ---
    void resetStemWatch();
    void startStemClock(const Uuid& projectID, std::uint64_t generation);
    void refreshStemWatch(std::uint64_t generation);
    void noteStemSplitSignal(const StemSplitSignal& signal, const Uuid& projectID, std::uint64_t generation);
    void stopStemWatch(std::uint64_t generation);

    // --- The end of a job ---
    // The last stage of a run, on the main thread: applies the job to its
    // project (saved at once), writes the summary note with a pending
    // stem-split notice, clears the notice and starts the tagging pass of
    // the project once this call has returned.
    void finishPackJob(const PackJob& job, const Uuid& projectID, bool songOnly);
    // A stopped or replaced job's outcome, applied while no newer job started.
    void applyPackCancellation(std::uint64_t serial, const Uuid& projectID);
    void endPackJob(std::uint64_t serial);

    // Merges a pass into the project, stamps it and saves at once.
    void applyTagPass(const Uuid& projectID, const AssetTagPass& pass);
    // Stores the measures on stills that still have none, stamps the project
    // and saves at once.
    void applySmileLifts(const Uuid& projectID, const std::map<Uuid, double>& lifts);

    // The naming flow once its picture is there (main thread).
    void presentNamingPanel(const Uuid& projectID, const Uuid& frameID, const NamingPicture& picture,
                            const std::string& name);
    // Labels the person (name trimmed) on the still of the project the naming
    // started on; nothing for a blank name or an empty print.
    void applyPersonName(const std::string& name, const Uuid& projectID, const Uuid& frameID,
                         const LocalMediaTagger::FacePrint& printData,
                         const std::vector<LocalMediaTagger::FacePrint>& facePrints);
    void promptForKeyword(const std::function<void(QuillmarkProject&, const std::string&)>& apply);

    // What a clip run announces and the paths it found.
    void announceClipCount(const Uuid& projectID);
    void setMotionFilePaths(const Uuid& projectID, const std::map<Uuid, std::string>& paths);

    // Changes the selected project (nothing without one), stamps it and
    // schedules a save.
    void updateSelectedProject(const std::function<void(QuillmarkProject&)>& mutation);
    // The change runs, then `changed`.
    template <class Mutation> void updatePackJob(Mutation&& mutation) {
        std::forward<Mutation>(mutation)(state_);
        emit changed();
    }

    ProjectStore& store_;
    MasterSession& master_;
    PackJobBridges bridges_;
    PackJobState state_;
    std::optional<StemWatch> stemWatch_;
    // The long operations of the pack stages.
    std::shared_ptr<PackStageWork> packStageWork_ = makeStandardPackStageWork();
    // Tagging passes and the grabs of the naming flow: never cancelled, only
    // superseded; stopped when the pack goes or the model quits.
    BackgroundTasks workers_;
    Tasks tasks_{this};
};

} // namespace quillmark
