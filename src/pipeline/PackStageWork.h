#pragma once

// The long operations the stages of a pack job hand to their workers: making
// the master readable, scoring its stills, splitting and finding stems,
// hearing, transcribing and mapping the audio. The model holds one set;
// tests put stand-ins in its place where the real tool cannot run.

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "analysis/audio/AudioAnalysis.h"
#include "analysis/audio/VocalStemSplitter.h"
#include "analysis/frames/MediaAnalysisResult.h"
#include "ingest/MasterPreparation.h"
#include "model/AudioEnergySample.h"
#include "pipeline/PackDispatch.h"
#include "pipeline/PackStageWorkHandle.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

struct PackStageWork {
    // MasterOpen::readableURL.
    std::function<std::filesystem::path(const std::filesystem::path& master,
                                        const std::optional<std::filesystem::path>& cacheFolder,
                                        const MasterOpen::StageProgress& progress, std::stop_token stop)>
        readableMaster;
    // MediaAnalyzer(480).analyze.
    std::function<MediaAnalysisResult(const std::filesystem::path& readable,
                                      const MediaAnalysisOptions& options, const AnalysisProgress& progress,
                                      std::stop_token stop)>
        analyzeFrames;
    // A separated pair in the project's stem cache folder.
    std::function<std::optional<VocalStemSplitter::StemPair>(const Uuid& projectID)> cachedStems;
    // Why no split can run here (no interpreter, no model); none when one can.
    std::function<std::optional<VocalStemSplitterError>()> stemToolProblem;
    // VocalStemSplitter::split.
    std::function<VocalStemSplitter::StemPair(const Uuid& projectID, const std::filesystem::path& source,
                                              const VocalStemSplitter::UpdateHandler& onUpdate,
                                              std::stop_token stop)>
        splitStems;
    // AudioActionAnalyzer::hasAudibleAudio.
    std::function<std::optional<bool>(const std::filesystem::path& url, std::stop_token stop)>
        hasAudibleAudio;
    // The probed duration of a media file in seconds; 0 when unknown.
    std::function<double(const std::filesystem::path& url, std::stop_token stop)> mediaDuration;
    // The speech permission request; its answer comes back as a transcription status.
    std::function<void()> requestAuthorization;
    // AudioActionAnalyzer(30, 1, 0.25).analyze; never fails.
    std::function<AudioAnalysis(const std::filesystem::path& url, double duration,
                                const AudioActionAnalyzer::Progress& progress, std::stop_token stop)>
        transcribe;
    // The energy map of a file's sound (its audio extracted, mapped and
    // removed again); empty when it cannot be read. Throws only Cancelled.
    std::function<std::vector<AudioEnergySample>(const std::filesystem::path& url, double duration,
                                                 std::stop_token stop)>
        energyMap;

    // Told at the driver's stage boundaries (see PackStages::boundary); a
    // timing program sets it, the model leaves it empty.
    std::function<void(PackStage stage, bool ended)> stageBoundary;

    // The real operations of this computer, with the boundary observer last
    // given to setStandardStageBoundary.
    static PackStageWork standard();
};

// The stage boundary observer of every standard() made from now on; for a
// timing program, before it makes its model.
void setStandardStageBoundary(std::function<void(PackStage stage, bool ended)> observer);

} // namespace quillmark
