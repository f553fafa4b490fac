/*
 * Runs one analysis of a video end to end. analyze builds a Run and calls open, mapEnergy,
 * mainPass, topUpPass and finish in that order, each relying on fields the earlier steps set. Both
 * passes feed windows of grabbed pictures into a ScoringPipeline: its choose step scores each
 * window against the previously chosen still, its finish step writes files and tags, and its take
 * step appends the frame and publishes interim frames. finish then annotates the frames, picks
 * heroes and derives motions and action beats for the result.
 */
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "analysis/audio/ActionTimeline.h"
#include "analysis/audio/AudioActionAnalyzer.h"
#include "analysis/audio/MotionCandidates.h"
#include "analysis/audio/ProgressTexts.h"
#include "analysis/frames/DuplicateGroups.h"
#include "analysis/frames/InterimFrames.h"
#include "analysis/frames/LocalMediaTagger.h"
#include "analysis/frames/MediaAnalyzer.h"
#include "analysis/frames/MediaAnalyzerError.h"
#include "analysis/frames/ProgressTexts.h"
#include "analysis/frames/SamplePlan.h"
#include "analysis/frames/ScoringPipeline.h"
#include "ingest/MasterPreparation.h"
#include "ingest/MasterProbe.h"
#include "model/DisplayTexts.h"
#include "model/PeopleAndTags.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Uuid.h"
#include "platform/media/AssetProbe.h"
#include "platform/media/FrameGrabber.h"

namespace fs = std::filesystem;

namespace quillmark {

namespace {

// The scene-tag search of one still is given up after this many seconds.
constexpr double tagSearchLimit = 1.2;
// A top-up time this close to a still of the run is not grabbed again.
constexpr double topUpClash = 0.12;
// The frame rate used when the track reports none that is finite and positive.
constexpr double fallbackFrameRate = 24;

bool isUsableDuration(double seconds) {
    return std::isfinite(seconds) && seconds > 0;
}

// Everything one run keeps, in the order it comes into being.
struct Run {
    // The run keeps references to the analyzer, options and progress callback, so all three must
    // outlive it.
    Run(const MediaAnalyzer& analyzer, const MediaAnalysisOptions& options, const AnalysisProgress& progress,
        std::stop_token stop)
        : analyzer(analyzer), options(options), progress(progress), stop(std::move(stop)) {}

    const MediaAnalyzer& analyzer;
    const MediaAnalysisOptions& options;
    const AnalysisProgress& progress;
    std::stop_token stop;

    fs::path readable;
    double duration = 0;
    AnalysisRange range;
    SourceSize display;
    fs::path thumbnailFolder;
    std::unique_ptr<media::FrameGrabber> grabber;
    PackConfig config;
    double frameRate = fallbackFrameRate;
    std::vector<AudioEnergySample> energy;
    std::vector<AnalyzedFrame> frames;
    std::optional<PixelSample> previous;

    // Every report doubles as a stop check: a requested stop throws Cancelled before anything is
    // sent, even with no callback.
    void report(const std::string& text, double fraction) {
        if (stop.stop_requested())
            throw Cancelled();
        if (progress)
            progress(text, fraction);
    }

    void open(const fs::path& url) {
        // Preparation reports come from the preparation's own threads.
        MasterOpen::StageProgress forward;
        // Preparation progress is squeezed into the first fifth, so a stage at 0.5 shows as 0.1
        // and nothing passes 0.2. Without a callback, forward stays empty.
        if (progress)
            forward = [report = progress](const PreparationStage& stage, double fraction) {
                report(MasterOpen::preparationMessage(stage), std::min(0.2 * fraction, 0.2));
            };
        readable = MasterOpen::readableURL(url, options.cacheFolder, forward,
                                           MasterOpen::Converters::standard(), stop);

        const double probed = probeMaster(readable, stop).duration;
        const media::AssetInfo asset = media::probeAsset(readable, stop);
        // Only the first video track is used for size, duration and frame rate.
        if (asset.videoTracks.empty())
            throw MediaAnalyzerError::noVideoTrack();
        const media::VideoTrackInfo& track = asset.videoTracks.front();

        // The longest usable duration wins. A probe of 59.9, a container of 60.0 and a track
        // reporting NaN give 60.0; none usable throws invalidVideo.
        for (double candidate : {probed, asset.durationSeconds, track.durationSeconds})
            if (isUsableDuration(candidate))
                duration = std::max(duration, candidate);
        if (!isUsableDuration(duration))
            throw MediaAnalyzerError::invalidVideo();

        range = analysisRange(options.range, options.resumeFrom, duration);
        display = SourceSize{static_cast<double>(std::abs(track.displayWidth)),
                             static_cast<double>(std::abs(track.displayHeight))};
        thumbnailFolder = MediaAnalyzer::makeThumbnailFolder(options.cacheFolder);
        // One grabber is made per run and shared by every window grab of both passes.
        grabber = std::make_unique<media::FrameGrabber>(
            readable,
            media::FrameGrabOptions{MediaAnalyzer::grabMaximumSide, MediaAnalyzer::grabMaximumSide,
                                    MediaAnalyzer::grabTolerance, MediaAnalyzer::grabTolerance},
            stop);
        // An explicit config wins over one built from the preset.
        config = options.config ? *options.config : PackConfig(options.preset);
        frameRate =
            std::isfinite(track.frameRate) && track.frameRate > 0 ? track.frameRate : fallbackFrameRate;
    }

    void mapEnergy() {
        // Saved energy is reused as given, skipping the decode.
        if (!options.energy.empty()) {
            energy = options.energy;
            report(std::string(FrameProgressTexts::usingSavedAudioEnergy), 0.04);
            return;
        }
        report(progressDetail(AudioProgressTexts::mappingAudioEnergy, std::nullopt, std::nullopt, range.start,
                              range.end),
               0.04);
        // The sound is read straight from the master: an extracted copy would
        // cost an encode and give the same energy.
        try {
            energy = AudioActionAnalyzer::energySamples(readable, duration, stop);
        } catch (const std::exception&) {
            // No sound, a sound that does not decode or a stop: the plan does
            // without energy.
            energy.clear();
        }
        // The catch above also swallows a stop, so the stop is checked again here.
        checkStop(stop);
    }

    // A chosen still made into a frame: its thumbnail, its full-resolution
    // copy and its tags. Runs on the analysis pool.
    AnalyzedFrame finished(const ScoredGrab& grab) const {
        // Each thumbnail gets a fresh UUID name, so stills finished in parallel never share a
        // file.
        const fs::path thumbnail = thumbnailFolder / (Uuid::random().toString() + ".jpg");
        analyzer.writeThumbnail(MediaAnalyzer::normalizedPicture(grab.image, display.width, display.height),
                                thumbnail);
        MediaAnalyzer::storeFullResolutionStill(readable, thumbnail, grab.seconds, display.width,
                                                display.height, grab.held ? &*grab.held : nullptr);

        CandidateFrame frame;
        frame.id = Uuid::random();
        // The grabbed time can differ from the requested one, so the timestamp is clamped into the
        // range.
        frame.timestamp = std::clamp(grab.seconds, range.start, range.end);
        frame.thumbnailPath = thumbnail.string();
        frame.scores = grab.scores;
        frame.isSelected = true;
        frame.isHero = false;
        frame.visualAction = VisualAction::establishing;
        frame.cropMode = FrameCropMode::autoCrop;
        frame.tags = LocalMediaTagger::searchTags(grab.image, tagSearchLimit, grab.faces);
        frame.facePrints = grab.prints;
        frame.isFresh = false;
        return AnalyzedFrame{std::move(frame), grab.pixels.perceptualHash, 0};
    }

    void take(AnalyzedFrame frame) {
        frames.push_back(std::move(frame));
        // Each taken frame republishes the whole list gathered so far, not just the new frame.
        publishInterimFrames(frames, config, options.transcript, energy, options.onFrames, stop);
    }

    // Chooses a window's still in order: it is scored against the still
    // chosen before it, which the next window is scored against in turn.
    std::optional<ScoredGrab> choose(std::vector<ScoredGrab> measured) {
        // previous changes only when a still is chosen, so a window with no choice leaves the next
        // one scored against the last real still.
        std::optional<ScoredGrab> best =
            MediaAnalyzer::bestOfWindow(std::move(measured), previous, options.personPrint);
        if (best)
            previous = best->pixels;
        return best;
    }

    ScoringPipeline pipeline(std::function<void(double requested, const std::optional<ScoredGrab>&)> chosen) {
        ScoringPipeline::Steps steps;
        // A null callback, as in the top-up pass, just skips the report.
        steps.choose = [this, chosen = std::move(chosen)](double requested,
                                                          std::vector<ScoredGrab> measured) {
            std::optional<ScoredGrab> best = choose(std::move(measured));
            if (chosen)
                chosen(requested, best);
            return best;
        };
        steps.finish = [this](const ScoredGrab& grab) { return finished(grab); };
        steps.take = [this](AnalyzedFrame frame) { take(std::move(frame)); };
        // The pipeline depth is chosen from the display size.
        return ScoringPipeline(std::move(steps), ScoringPipeline::depthFor(display.width, display.height),
                               stop);
    }

    std::vector<GrabbedPicture> window(double time) {
        return analyzer.windowPictures(readable, *grabber, time, range.start, range.end);
    }

    void mainPass(const std::vector<double>& times) {
        const std::size_t n = times.size();
        std::size_t chosenWindows = 0;
        ScoringPipeline scoring = pipeline([&](double requested, const std::optional<ScoredGrab>& best) {
            const std::size_t i = chosenWindows++;
            // Progress is reported on every other window and on the last, moving from 0.08 to
            // 0.76. With 10 windows, the fifth reports 0.08 + 0.68 × 5/10 = 0.42 and shows the
            // chosen still's time, or the requested time when none was chosen.
            if (i % 2 == 0 || i + 1 == n) {
                const double shown = best ? best->seconds : requested;
                const auto done = static_cast<long long>(i + 1);
                report(progressDetail(FrameProgressTexts::scoringStills, done, static_cast<long long>(n),
                                      shown, range.end),
                       0.08 + 0.68 * static_cast<double>(i + 1) / static_cast<double>(n));
            }
        });
        for (double time : times) {
            checkStop(stop);
            scoring.add(time, window(time));
        }
        // flush lets every queued window finish, so frames is complete before the top-up pass
        // counts it.
        scoring.flush();
    }

    std::vector<double> takenTimes() const {
        std::vector<double> times;
        for (const auto& entry : frames)
            times.push_back(entry.frame.timestamp);
        return times;
    }

    // Tops the run up to its budget in waves: each wave asks for as many
    // stills as are missing and is finished before the next is planned.
    void topUpPass() {
        // held counts existing stills inside the range. missing is the budget minus those and the
        // run's own frames, never below zero: a budget of 40, 12 held and 25 taken leaves 3.
        const int budget = topUpBudget(range.start, range.end, frameRate);
        const auto held = std::count_if(options.existingTimes.begin(), options.existingTimes.end(),
                                        [&](double t) { return range.start <= t && t <= range.end; });
        const auto missing = [&] {
            return std::max<long long>(budget - held - static_cast<long long>(frames.size()), 0);
        };
        // A person search never tops up.
        if (missing() == 0 || options.personPrint)
            return;
        const std::vector<double> candidates =
            topUpTimes(takenTimes(), options.existingTimes, range.start, range.end, frameRate);
        ScoringPipeline scoring = pipeline({});
        std::size_t next = 0;
        // missing() is reread after each flush, so a wave whose windows yielded no still is
        // followed by another from later candidates until the candidates run out.
        while (missing() > 0 && next < candidates.size()) {
            std::vector<double> wave;
            while (static_cast<long long>(wave.size()) < missing() && next < candidates.size()) {
                const double t = candidates[next++];
                const auto near = [&](double taken) { return std::abs(taken - t) < topUpClash; };
                // A candidate within 0.12 s of a taken frame or of one already in the wave is
                // skipped. With 5.0 taken, 5.1 is skipped and 5.2 kept.
                const bool clashes =
                    std::any_of(frames.begin(), frames.end(),
                                [&](const AnalyzedFrame& entry) { return near(entry.frame.timestamp); }) ||
                    std::any_of(wave.begin(), wave.end(), near);
                if (!clashes)
                    wave.push_back(t);
            }
            for (double t : wave) {
                checkStop(stop);
                scoring.add(t, window(t));
            }
            scoring.flush();
        }
    }

    MediaAnalysisResult finish() {
        if (frames.empty())
            throw MediaAnalyzerError::noFrames();
        checkStop(stop);
        assignShotIDs(frames);
        markDuplicates(frames);
        // Each frame is annotated on its own before the hero picks; the sorted list is annotated
        // again afterwards.
        for (auto& entry : frames)
            entry.frame = annotateFrames({entry.frame}, options.transcript, energy).front();

        const int heroCount = config.heroCount;
        report(progressDetail(FrameProgressTexts::heroStills, 0, heroCount), 0.88);
        applyHeroPicks(frames, heroCount);
        std::vector<CandidateFrame> list;
        list.reserve(frames.size());
        for (const auto& entry : frames)
            list.push_back(entry.frame);
        // stable_sort keeps frames with equal timestamps in the order they were taken.
        std::stable_sort(list.begin(), list.end(), [](const CandidateFrame& a, const CandidateFrame& b) {
            return a.timestamp < b.timestamp;
        });
        list = annotateFrames(list, options.transcript, energy);
        report(progressDetail(FrameProgressTexts::heroStills, static_cast<long long>(heroFrames(list).size()),
                              heroCount),
               0.92);

        const ClipSecondsRange clip = clipSecondsRange(config.preset);
        // Motion candidates come from the sorted frames within the preset's clip length range and
        // are then tagged from the frames nearest to them.
        std::vector<MotionCandidate> motions =
            tagMotionsFromNearestFrames(frameMotionCandidates(list, options.transcript, config.motionCount,
                                                              duration, clip.minimum, clip.maximum),
                                        list);
        std::vector<ActionBeat> beats = buildActionBeats(list, motions, options.transcript, energy, duration);
        report(std::string(FrameProgressTexts::analysisComplete), 1.0);

        MediaAnalysisResult result;
        result.frames = std::move(list);
        result.motions = std::move(motions);
        result.actionBeats = std::move(beats);
        result.energy = energy;
        result.transcriptStatus = TranscriptStatus::none;
        result.duration = duration;
        result.sourceSize = display;
        return result;
    }
};

} // namespace

MediaAnalysisResult MediaAnalyzer::analyze(const fs::path& url, const MediaAnalysisOptions& options,
                                           const AnalysisProgress& progress, std::stop_token stop) const {
    Run run(*this, options, progress, std::move(stop));
    run.open(url);
    run.mapEnergy();

    const std::vector<double> planned =
        plannedSampleTimes(run.range.start, run.range.end, run.config, run.frameRate, options.phase,
                           run.energy, options.transcript, options.personPrint.has_value());
    const std::vector<double> times = mainPassTimes(planned, options.existingTimes);
    // When every planned time is already held by existing stills, progress jumps to 0.80 before
    // the empty main pass.
    if (times.empty() && !options.existingTimes.empty())
        run.report(std::string(FrameProgressTexts::scoredStillsOnTheWall), 0.80);

    run.mainPass(times);
    run.topUpPass();
    return run.finish();
}

} // namespace quillmark
