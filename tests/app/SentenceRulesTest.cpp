// The rules that decide on a status, progress or failure sentence, tied to
// the texts their writers produce. Every row is a writer's text, built from
// the writer's own constant or function, and the decision the rule must take
// on it: a reworded sentence either still decides right (the rule reads the
// same constant) or fails here, never silently elsewhere.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "analysis/audio/ProgressTexts.h"
#include "analysis/frames/ProgressTexts.h"
#include "app/actions/BulkUpscaleChoice.h"
#include "app/actions/BulkUpscaleRun.h"
#include "app/actions/ClipExport.h"
#include "app/actions/SocialSizesExport.h"
#include "app/actions/StillExport.h"
#include "app/actions/StillVersionExport.h"
#include "app/intake/ClipFileRuns.h"
#include "app/intake/StatusTexts.h"
#include "ingest/ConversionMessage.h"
#include "ingest/MasterOpenErrors.h"
#include "ingest/MatroskaFailure.h"
#include "ingest/PictureConvertFailures.h"
#include "ingest/PreparationStage.h"
#include "log/FailureTexts.h"
#include "log/StudioLog.h"
#include "model/DisplayTexts.h"
#include "model/PreparationTexts.h"
#include "pipeline/PackAnalysis.h"
#include "pipeline/PackJobContext.h"
#include "pipeline/PackProgressTexts.h"
#include "stills/rescue/RescueConsent.h"
#include "stills/rescue/RescueError.h"
#include "stills/rescue/RescueTexts.h"
#include "stills/rescue/SeedVR2Runner.h"

namespace quillmark {
namespace {

// Passed to bulkUpscaleSummary as the banner. The bulkSummary rule reports a summary equal to it
// as "banner", so the exact wording never appears among the expected decisions.
constexpr std::string_view bulkBanner = "The Rescue banner";
// One path is shared by logLine and the failure count, so a counted line names the same file the
// count is asked about.
constexpr std::string_view loggedPath = "~/Movies/master.mkv";

// Turns a skip change into a word so the skip rules decide in the same string form as the others.
// A value outside the three cases falls through to an empty string, which matches no expected
// decision.
std::string skipWord(SkipChange change) {
    switch (change) {
    case SkipChange::set:
        return "set";
    case SkipChange::clear:
        return "clear";
    case SkipChange::keep:
        return "keep";
    }
    return {};
}

// A rule by its name and its decision on a text, in words.
struct Rule {
    std::string_view name;
    std::string (*decide)(const std::string& text);
};

// Rules answer in words rather than bools, so a failing row prints which way it went.
const Rule preparationStatus{"isPreparationStatus", [](const std::string& text) -> std::string {
                                 return isPreparationStatus(text) ? "preparation" : "other";
                             }};
// The three skip rules share skipWord, so each of their rows expects one of set, clear or keep.
const Rule scoringSkip{"scoringSkipChange",
                       [](const std::string& text) { return skipWord(scoringSkipChange(text)); }};
const Rule lyricSkip{"lyricSkipChange",
                     [](const std::string& text) { return skipWord(lyricSkipChange(text)); }};
const Rule clipSkip{"clipSkipChange", [](const std::string& text) { return skipWord(clipSkipChange(text)); }};
// A stale open failure is cleared when the master is prepared again.
const Rule openFailure{"isOpenFailureMessage", [](const std::string& text) -> std::string {
                           return StudioLog::isOpenFailureMessage(text) ? "open failure" : "other";
                       }};
// The notice banner's conversion-steps button.
const Rule conversionSteps{"isUnsupportedTypeMessage", [](const std::string& text) -> std::string {
                               return StudioLog::isUnsupportedTypeMessage(text) ? "conversion steps" : "none";
                           }};
// The user sentence of a file note, without an error.
const Rule noteSentence{"userMessage of a note",
                        [](const std::string& text) { return StudioLog::userMessage(text, nullptr); }};
// An error's own description on a master with a movie index.
const Rule errorPassedOn{"userMessage of an error", [](const std::string& text) -> std::string {
                             // The text becomes the error's own description, and the note says a
                             // movie index is present. The rule answers "passed on" only when
                             // userMessage returns that description unchanged, and "replaced" for
                             // any other sentence.
                             const std::runtime_error error(text);
                             const std::string note =
                                 fmt::format("2048 bytes, .mp4, {}", FailureTexts::movieIndexPresentNote);
                             return StudioLog::userMessage(note, &error) == text ? "passed on" : "replaced";
                         }};
// What blocks a creative bulk upscale.
const Rule creativeStop{"isCreativeStopMessage", [](const std::string& text) -> std::string {
                            return Rescue::isCreativeStopMessage(text) ? "blocked" : "other";
                        }};
// The end of a blocked creative bulk upscale over the status line `text`.
const Rule bulkSummary{"bulkUpscaleSummary", [](const std::string& text) -> std::string {
                           // The tally is always a blocked creative run, so only the status line
                           // varies. No summary means the status line stays, the banner comes back
                           // as "banner", and any other summary is returned whole so a failing row
                           // shows it.
                           BulkUpscaleTally tally;
                           tally.title = BulkUpscaleChoice::creative().title();
                           tally.blocked = true;
                           const std::optional<std::string> summary =
                               bulkUpscaleSummary(tally, text, bulkBanner);
                           if (!summary)
                               return "stays";
                           return *summary == bulkBanner ? "banner" : *summary;
                       }};
// The picture-conversion count over one failure-log line.
const Rule convertFailure{"countLoggedFailures", [](const std::string& text) -> std::string {
                              // The newline makes the text a complete log line, and the count is
                              // asked for loggedPath, the path logLine writes. Any positive count
                              // answers "counted".
                              return PictureConvertFailures::countLoggedFailures(text + "\n", loggedPath) > 0
                                         ? "counted"
                                         : "not counted";
                          }};

// rule refers to one of the namespace-scope rules above, which outlive every Case. text is a
// writer's output, and decision is the word or sentence the rule must give for it.
struct Case {
    const Rule& rule;
    std::string text;
    std::string decision;
};

// Each preparation stage is turned into its sentence by the master-open writer itself, so the rows
// test that writer's own wording.
std::string preparation(const PreparationStage& stage) {
    return MasterOpen::preparationMessage(stage);
}

// A job with heroes marked, so scoringStatus is checked for that branch as well as for an empty
// job.
PackJob heroJob() {
    PackJob job;
    job.markHeroes = true;
    return job;
}

// The first status of a job that only writes clips, with or without a master.
std::string clipsOnlyStatus(bool hasMaster) {
    // The rows expect the line with a master to set the lyrics skip and the line without one to
    // set the clip skip.
    PackJob job;
    job.writeMotionFiles = true;
    return firstPackStatus(job, false, PackStartPoint{}, PackAudioPlan{}, hasMaster);
}

// The first status of an otherwise empty job whose audio plan runs transcription on a master. The
// lyrics rule must read it as that stage's own first line.
std::string transcribingStatus() {
    PackAudioPlan audio;
    audio.transcriptionRuns = true;
    return firstPackStatus(PackJob{}, false, PackStartPoint{}, audio, true);
}

// Only the step changes between rows: the remux and reencode steps must be counted, and an audio
// or container step must not.
std::string logLine(std::string_view step) {
    return StudioLog::formatLine(step, loggedPath, "FFmpeg", 1, "conversion failed", "2048 bytes, .mkv");
}

// Uses the same size and extension prefix that errorPassedOn builds, so notes differ only by their
// result.
std::string noteWith(std::string_view result) {
    return fmt::format("2048 bytes, .mp4, {}", result);
}

std::vector<Case> cases() {
    using namespace FailureTexts;
    const std::string scoring = progressDetail(FrameProgressTexts::scoringStills, 3, 40, 12.0, 200.0);
    // Built without counts, so the rules must still recognise the mapping detail when it carries
    // no numbers.
    const std::string mapping =
        progressDetail(AudioProgressTexts::mappingAudioEnergy, std::nullopt, std::nullopt, 0.0, 200.0);
    const std::string heroes = progressDetail(FrameProgressTexts::heroStills, 4, 12);
    const std::string transcribing = progressDetail(AudioProgressTexts::transcribingLyrics, 2, 4);
    const std::string building = progressDetail(PackProgressTexts::buildingClips, 1, 5);
    const std::string copying = preparation(PreparationStage::copying());
    const std::string encoding = preparation(PreparationStage::encoding());
    const std::string repairing = preparation(PreparationStage::repairingAudio());
    // Repaired and unplayable audio are preparation stages, but the rows expect their sentences to
    // read as other and to leave the scoring skip as it is.
    const std::string repaired = preparation(PreparationStage::audioRepaired());
    const std::string unplayable = preparation(PreparationStage::audioUnplayable("Opus"));
    const std::string saved(FrameProgressTexts::usingSavedAudioEnergy);
    const std::string onTheWall(FrameProgressTexts::scoredStillsOnTheWall);
    const std::string complete(FrameProgressTexts::analysisComplete);
    const std::string reading(AudioProgressTexts::readingAudio);
    const std::string retrying(AudioProgressTexts::retryingTranscription);
    const std::string noAudio(AudioProgressTexts::noAudio);
    const std::string cutting(PackProgressTexts::cuttingClips);
    // The rebuild sentence counts as preparation and clears the clip skip. The clip writer's
    // building detail, by contrast, reads as other and sets that skip.
    const std::string rebuilding = rebuildingClipText(3);
    // This picture-conversion limit sentence is the only row that offers the conversion steps, and
    // it is also an open failure. Once wrapped by conversionMessage it offers none, and over a
    // movie-index note it is replaced.
    const std::string unsupported = PictureConvertLimit::useVLC().what();
    const std::string timedOut = MediaCompatibilityError::probeTimedOut().what();
    const std::string creativeTitle = BulkUpscaleChoice::creative().title();
    // Used both as a text and as the error beside a movie-index note, so the same failure is
    // checked on both paths into userMessage.
    const MatroskaAccess::Failure unreadable = MatroskaAccess::Failure::unreadable();
    const std::runtime_error cannotOpen("Cannot Open");

    // Each export job differs in one field from its default, so both forms of every writer's
    // sentence are checked as preparation.
    ClipExportRequest sourceClip;
    sourceClip.sourceOnly = true;
    StillExportJob proof;
    proof.proof = true;
    StillExportJob engineStill;
    engineStill.engine = StillUpscale::lanczos;
    SocialSizesJob oneTime;
    oneTime.singleStill = true;
    oneTime.stillFormats = {SocialFormat::igFeed, SocialFormat::igStory};
    // The creative copy carries the creative title and true, and the version copy a plain title
    // and false, so both copy sentences are checked.
    StillCopyJob creativeCopy{{}, {}, StillFormat::png, creativeTitle, true};
    StillCopyJob versionCopy{{}, {}, StillFormat::jpeg, "Warm look", false};

    // The padded copy line checks that surrounding spaces and a newline do not stop a line being
    // read as preparation. The same copy sentence appears under several rules with different
    // decisions, since each rule reads it for its own stage.
    return {
        // The master preparation, the exports' and the clip rebuild's lines
        // count as preparation; the analysers' work does not.
        {preparationStatus, copying, "preparation"},
        {preparationStatus, encoding, "preparation"},
        {preparationStatus, repairing, "preparation"},
        {preparationStatus, "  " + copying + "\n", "preparation"},
        {preparationStatus, repaired, "other"},
        {preparationStatus, unplayable, "other"},
        {preparationStatus, rebuilding, "preparation"},
        {preparationStatus, clipWritingText(sourceClip), "preparation"},
        {preparationStatus, clipWritingText(ClipExportRequest{}), "preparation"},
        {preparationStatus, stillWritingText(proof), "preparation"},
        {preparationStatus, stillWritingText(engineStill), "preparation"},
        {preparationStatus, socialSizesWritingText(oneTime), "preparation"},
        {preparationStatus, socialSizesWritingText(SocialSizesJob{}), "preparation"},
        {preparationStatus, stillCopyWritingText(creativeCopy), "preparation"},
        {preparationStatus, stillCopyWritingText(versionCopy), "preparation"},
        {preparationStatus, scoring, "other"},
        {preparationStatus, building, "other"},

        // The scoring stage: a preparation clears the skip, the still
        // analysis's work sets it.
        {scoringSkip, copying, "clear"},
        {scoringSkip, encoding, "clear"},
        {scoringSkip, repairing, "clear"},
        {scoringSkip, repaired, "keep"},
        {scoringSkip, unplayable, "keep"},
        {scoringSkip, scoringStatus(PackJob{}, PackStartPoint{}), "set"},
        {scoringSkip, scoringStatus(heroJob(), PackStartPoint{0, 200, 42.0, 0.5}), "set"},
        {scoringSkip, saved, "set"},
        {scoringSkip, mapping, "set"},
        {scoringSkip, onTheWall, "set"},
        {scoringSkip, scoring, "set"},
        {scoringSkip, heroes, "set"},
        {scoringSkip, complete, "keep"},
        {scoringSkip, transcribing, "keep"},

        // The lyrics stage: the audio analysis's work and the stage's own
        // first line set the skip.
        {lyricSkip, copying, "clear"},
        {lyricSkip, reading, "set"},
        {lyricSkip, std::string(AudioProgressTexts::mappingAudioEnergy), "set"},
        {lyricSkip, mapping, "set"},
        {lyricSkip, retrying, "set"},
        {lyricSkip, transcribing, "set"},
        {lyricSkip, transcribingStatus(), "set"},
        {lyricSkip, cutting, "set"},
        {lyricSkip, clipsOnlyStatus(true), "set"},
        {lyricSkip, noAudio, "keep"},
        {lyricSkip, std::string(noAudioNotice), "keep"},
        {lyricSkip, scoring, "keep"},

        // The clip writer: its own lines set the skip.
        {clipSkip, building, "set"},
        {clipSkip, clipsOnlyStatus(false), "set"},
        {clipSkip, rebuilding, "clear"},
        {clipSkip, cutting, "keep"},

        // Open failures, from the log's own sentences and the ingest's errors.
        {openFailure, MasterOpen::failureMessage("", false), "open failure"},
        {openFailure, MasterOpen::failureMessage("V_VP9", false), "open failure"},
        {openFailure, MasterOpen::failureMessage("", true), "open failure"},
        {openFailure, unsupported, "open failure"},
        {openFailure, unreadable.what(), "open failure"},
        {openFailure, MatroskaAccess::conversionMessage(std::nullopt), "open failure"},
        {openFailure, MatroskaAccess::conversionMessage("ffmpeg exited with 1"), "open failure"},
        {openFailure, StudioLog::userMessage(fileMissingNote, nullptr), "open failure"},
        {openFailure, StudioLog::userMessage(fmt::format("{}, .mov", emptyFileNote), nullptr),
         "open failure"},
        {openFailure, StudioLog::userMessage(noteWith(truncatedNote), nullptr), "open failure"},
        {openFailure, StudioLog::userMessage(noteWith(noMovieIndexNote), nullptr), "open failure"},
        {openFailure, StudioLog::userMessage(noteWith(unrecognizedContainerNote), nullptr), "open failure"},
        {openFailure, StudioLog::userMessage(noteWith(movieIndexPresentNote), &unreadable), "open failure"},
        {openFailure, StudioLog::userMessage("2048 bytes, .mkv", &cannotOpen), "open failure"},
        {openFailure, timedOut, "other"},
        {openFailure, unplayable, "other"},
        {openFailure, copying, "other"},

        // The notice banner offers the conversion steps for one sentence only.
        {conversionSteps, unsupported, "conversion steps"},
        {conversionSteps, MasterOpen::failureMessage("V_VP9", false), "none"},
        {conversionSteps, MatroskaAccess::conversionMessage(unsupported), "none"},

        // The log's file notes choose their sentences.
        {noteSentence, std::string(fileMissingNote), std::string(masterFileGone)},
        {noteSentence, fmt::format("{}, .mov", emptyFileNote), std::string(masterFileEmpty)},
        {noteSentence, noteWith(truncatedNote), std::string(fileTruncated)},
        {noteSentence, noteWith(noMovieIndexNote), std::string(movieIndexMissing)},
        {noteSentence, noteWith(movieIndexPresentNote), std::string(cannotReadFile)},
        {noteSentence, noteWith(unreadableNote), std::string(cannotReadFile)},

        // Only the probe's time-out is passed on over a movie-index note.
        {errorPassedOn, timedOut, "passed on"},
        {errorPassedOn, unsupported, "replaced"},

        // What the creative path leaves when it declines, and what it leaves
        // when it works.
        {creativeStop, RescueError::missingKey().what(), "blocked"},
        {creativeStop, RescueError::needsDisclosure().what(), "blocked"},
        {creativeStop, std::string(Rescue::confirmUploadBanner), "blocked"},
        {creativeStop, std::string(Rescue::confirmLocalBanner), "blocked"},
        {creativeStop, std::string(Rescue::localModelDirectOnly), "blocked"},
        {creativeStop, std::string(SeedVR2Runner::notMLXLayoutMessage), "blocked"},
        {creativeStop, std::string(SeedVR2Runner::notInstalledMessage), "blocked"},
        {creativeStop, RescueError::timeout().what(), "other"},
        {creativeStop, std::string(Rescue::runningLocalModel), "other"},
        {creativeStop, std::string(Rescue::savedStatus), "other"},
        {creativeStop, std::string(Rescue::savedBanner), "other"},

        // A blocked run shows the Rescue banner only over its own line.
        {bulkSummary, bulkUpscaleStartLine(creativeTitle, 4, 0), "banner"},
        {bulkSummary, bulkUpscaleStartLine(creativeTitle, 4, 2), "banner"},
        {bulkSummary, bulkUpscaleProgressLine(creativeTitle, 2, 4), "banner"},
        {bulkSummary, RescueError::missingKey().what(), "stays"},
        {bulkSummary, std::string(Rescue::confirmUploadBanner), "stays"},
        {bulkSummary, std::string(Rescue::localModelDirectOnly), "stays"},
        {bulkSummary, std::string(SeedVR2Runner::notInstalledMessage), "stays"},
        {bulkSummary, std::string(Rescue::runningLocalModel), "stays"},
        {bulkSummary, std::string(Rescue::savedStatus), "stays"},

        // The picture-conversion count reads the preparation's log steps.
        {convertFailure, logLine(PictureConvertFailures::remuxStep), "counted"},
        {convertFailure, logLine(PictureConvertFailures::reencodeStep), "counted"},
        {convertFailure, logLine("audio"), "not counted"},
        {convertFailure, logLine("container"), "not counted"},
    };
}

// EXPECT_EQ carries on after a mismatch, so one run lists every wrong row with its rule name and
// text.
TEST(SentenceRules, EveryRuleDecidesOnTheTextsItsWritersProduce) {
    for (const Case& c : cases()) {
        EXPECT_EQ(c.rule.decide(c.text), c.decision) << c.rule.name << " on \"" << c.text << '"';
    }
}

} // namespace
} // namespace quillmark
