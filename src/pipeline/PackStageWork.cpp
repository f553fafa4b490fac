/*
 * Builds the set of real long operations a pack job's stages call, each a lambda over an analysis
 * or ingest call with the stop token passed through, plus a process-wide stage boundary observer.
 * setStandardStageBoundary stores the observer under a mutex, and standard() copies it when
 * called, so an observer set later reaches only works made afterwards.
 */
#include "pipeline/PackStageWork.h"

#include <memory>
#include <mutex>

#include "analysis/frames/MediaAnalyzer.h"
#include "ingest/MasterProbe.h"

namespace quillmark {

namespace {

// The longest side of the thumbnails a pack job writes.
constexpr double packThumbnailSide = 480;

// Function-local statics, so the mutex and observer exist before the first caller touches them,
// whatever the static initialisation order.
std::mutex& boundaryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(PackStage, bool)>& standardBoundary() {
    static std::function<void(PackStage, bool)> observer;
    return observer;
}

} // namespace

void setStandardStageBoundary(std::function<void(PackStage stage, bool ended)> observer) {
    std::lock_guard lock(boundaryMutex());
    standardBoundary() = std::move(observer);
}

PackStageWork PackStageWork::standard() {
    PackStageWork work;
    {
        std::lock_guard lock(boundaryMutex());
        // Copied under the lock, so a concurrent setStandardStageBoundary cannot change the
        // observer while it is read.
        work.stageBoundary = standardBoundary();
    }
    work.readableMaster = [](const std::filesystem::path& master,
                             const std::optional<std::filesystem::path>& cacheFolder,
                             const MasterOpen::StageProgress& progress, std::stop_token stop) {
        return MasterOpen::readableURL(master, cacheFolder, progress, MasterOpen::Converters::standard(),
                                       std::move(stop));
    };
    work.analyzeFrames = [](const std::filesystem::path& readable, const MediaAnalysisOptions& options,
                            const AnalysisProgress& progress, std::stop_token stop) {
        return MediaAnalyzer(packThumbnailSide).analyze(readable, options, progress, std::move(stop));
    };
    work.cachedStems = [](const Uuid& projectID) { return VocalStemSplitter::cachedStems(projectID); };
    // Checks the interpreter before the model, so a machine lacking both reports the missing tool.
    work.stemToolProblem = []() -> std::optional<VocalStemSplitterError> {
        if (!VocalStemSplitter::pythonInterpreter())
            return VocalStemSplitterError::missingTool();
        if (!VocalStemSplitter::modelIsInstalled())
            return VocalStemSplitterError::missingModel();
        return std::nullopt;
    };
    work.splitStems = [](const Uuid& projectID, const std::filesystem::path& source,
                         const VocalStemSplitter::UpdateHandler& onUpdate, std::stop_token stop) {
        return VocalStemSplitter::split(projectID, source, onUpdate, std::move(stop));
    };
    work.hasAudibleAudio = [](const std::filesystem::path& url, std::stop_token stop) {
        return AudioActionAnalyzer::hasAudibleAudio(url, std::move(stop));
    };
    work.mediaDuration = [](const std::filesystem::path& url, std::stop_token stop) {
        return probeMaster(url, std::move(stop)).duration;
    };
    work.requestAuthorization = [] { AudioActionAnalyzer::requestAuthorization(); };
    work.transcribe = [](const std::filesystem::path& url, double duration,
                         const AudioActionAnalyzer::Progress& progress, std::stop_token stop) {
        // A fresh analyzer per call, built with the standard chunk duration, overlap and energy
        // window.
        const AudioActionAnalyzer analyzer(AudioActionAnalyzer::standardChunkDuration,
                                           AudioActionAnalyzer::standardChunkOverlap,
                                           AudioActionAnalyzer::standardEnergyWindow);
        return analyzer.analyze(url, duration, progress, std::move(stop));
    };
    // Assigned directly, without a wrapping lambda, because its signature matches the member.
    work.energyMap = AudioActionAnalyzer::soundEnergy;
    return work;
}

std::shared_ptr<PackStageWork> makeStandardPackStageWork() {
    // Copies standard() into shared ownership, so the boundary observer is the one set before this
    // call.
    return std::make_shared<PackStageWork>(PackStageWork::standard());
}

} // namespace quillmark
