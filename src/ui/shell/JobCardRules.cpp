/*
 * Gives the job views their texts: the title and help of each skippable stage's skip button, the
 * progress card's status line, and the interrupted-job banner's buttons with their titles. The
 * functions keep no state of their own, so the card, toolbar and banner can call them again on
 * every refresh and get the same answer for the same inputs.
 */
#include "ui/shell/JobCardRules.h"

#include <fmt/format.h>

#include "log/StudioLog.h"
#include "model/DisplayTexts.h"
#include "model/SongSection.h"

namespace quillmark {

SkipStepText skipStepText(PackStepSkip step) {
    switch (step) {
    case PackStepSkip::stemSplit:
        return {"Skip stem split", "Skips only the stem split. The rest of the job continues."};
    case PackStepSkip::lyrics:
        return {"Skip lyrics",
                "Skips only the lyrics. Stills and clips already made stay, and the pack continues."};
    case PackStepSkip::scoring:
        return {"Skip scoring", "Skips only the scoring. Stills already made stay, and the pack continues."};
    case PackStepSkip::clips:
        return {"Skip clips",
                "Skips the clips still waiting. Stills and clips already made stay, and the pack continues."};
    }
    // Reached only for a value outside the four enumerators, such as a cast integer; the caller
    // then gets an empty title and help.
    return {};
}

std::string progressCardStatus(std::string_view statusMessage, const QuillmarkProject& project) {
    if (!statusMessage.empty())
        return std::string(statusMessage);
    // With no status message, the line shows the part of the master being worked on. That span
    // comes from the selected social sections' names and the stored range start and duration,
    // clamped against the source duration, and is printed as two clock texts after "Working" and
    // two spaces.
    const auto sections = SongSection::names(SongSection::selected(project.socialSections));
    const auto range = SongSection::clampedRange(sections, project.socialRangeStart,
                                                 project.socialRangeDuration, project.sourceDuration);
    return fmt::format("Working  {} / {}", clockText(range.lower), clockText(range.upper));
}

std::vector<BannerButton> bannerButtons(std::string_view message, bool showsContinue, bool canContinue) {
    std::vector<BannerButton> buttons;
    // The conversion help is pushed first. So an unsupported-type message with a continue offer
    // gives openConversionSteps and then continueJob or retryJob.
    if (StudioLog::isUnsupportedTypeMessage(message))
        buttons.push_back(BannerButton::openConversionSteps);
    if (showsContinue)
        buttons.push_back(canContinue ? BannerButton::continueJob : BannerButton::retryJob);
    return buttons;
}

std::string_view bannerButtonTitle(BannerButton button) {
    switch (button) {
    case BannerButton::openConversionSteps:
        return "Open conversion steps";
    case BannerButton::continueJob:
        return "Continue";
    case BannerButton::retryJob:
        return "Retry";
    }
    return {};
}

} // namespace quillmark
