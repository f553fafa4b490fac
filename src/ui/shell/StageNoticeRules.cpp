/*
 * Pure decisions for the stage's notice strip and path card, read from a StageNoticeFacts snapshot
 * or from a project. A busy project silences the strip; otherwise the first matching source of
 * text wins, in a fixed order. The strip widget builds the facts and draws whatever stageNotice
 * returns.
 */
#include "ui/shell/StageNoticeRules.h"

#include "model/PackPreset.h"
#include "model/Preferences.h"

namespace quillmark {

bool projectLooksInterrupted(const QuillmarkProject* project) {
    // A missing project, a project with no master, or a busy project never counts as interrupted.
    if (project == nullptr || !project->sourceBookmark || project->isBusy())
        return false;
    // An empty still list is not read as missing the social range; only stills that exist but do
    // not cover it count.
    return project->needsResume || (!project->frames.empty() && project->needsFramesForSocialRange());
}

std::optional<StageNotice> stageNotice(const StageNoticeFacts& facts) {
    const QuillmarkProject* project = facts.project;
    if (project != nullptr && project->isBusy())
        return std::nullopt;
    const bool looksInterrupted = projectLooksInterrupted(project);
    // The model's own resume notices ask for Continue or Retry whichever
    // text they carry.
    const bool resumeStatus = facts.statusNotice == StatusNotice::interruptedJob ||
                              facts.statusNotice == StatusNotice::resumeBlocked;
    const bool showsContinue = facts.hasInterruptedJob || looksInterrupted;
    // Priority, highest first: an interrupted job (always offering Continue), the project's
    // non-empty last error, the status message, and then the project's own interrupted look.
    if (facts.hasInterruptedJob)
        return StageNotice{facts.resumeBlockReason, StageNoticeStyle::banner, true};
    if (project != nullptr && project->lastError && !project->lastError->empty())
        return StageNotice{*project->lastError, StageNoticeStyle::banner, showsContinue};
    // The 4K upscale notice belongs to the master player.
    if (!facts.statusMessage.empty() && facts.statusNotice != StatusNotice::fourKUpscale) {
        // Audio repair reports become a plain note without buttons.
        if (facts.statusNotice == StatusNotice::audioRepair)
            return StageNotice{facts.statusMessage, StageNoticeStyle::plainNote, false};
        // Example: a status message of kind resumeBlocked on a project that does not look
        // interrupted still offers Continue, through resumeStatus.
        return StageNotice{facts.statusMessage, StageNoticeStyle::banner, showsContinue || resumeStatus};
    }
    // Reached only when no other source has text, so the stock interrupted message fills in.
    if (looksInterrupted)
        return StageNotice{interruptedJobMessage, StageNoticeStyle::banner, true};
    return std::nullopt;
}

bool stageShowsPathCard(const QuillmarkProject* project, const UserDefaults& defaults, bool hasPreviewURL) {
    return project != nullptr && hasPreviewURL && showsPathCard(*project, defaults);
}

std::vector<std::string> pathCardLines(const QuillmarkProject& project) {
    std::vector<std::string> lines{
        "Drop \u2192 mark In/Out \u2192 Run pack \u2192 Reveal in file manager.",
        "Every scored still from this master. Below-quality frames stay on the wall. " +
            blurb(project.preset) + ".",
        std::string("Click ") + "Run pack" + " for this preset, then " + "Export Pack" +
            ". Reveal in file manager opens the client folder.",
    };
    // Denied speech adds a fourth line.
    if (project.transcriptStatus == TranscriptStatus::denied)
        lines.emplace_back("Speech is off \u2014 stills still work; captions will be empty.");
    return lines;
}

} // namespace quillmark
