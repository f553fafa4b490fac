#pragma once

// The texts of the job views around the stage: the skip button of a running
// stage (the progress card and the toolbar share it), the progress card's
// status line and the buttons of the interrupted-job banner.

#include <string>
#include <string_view>
#include <vector>

#include "model/PackConfig.h"
#include "model/QuillmarkProject.h"

namespace quillmark {

struct SkipStepText {
    std::string title;
    std::string help;

    bool operator==(const SkipStepText&) const = default;
};

SkipStepText skipStepText(PackStepSkip step);

// The status message while one is set; otherwise "Working  " and the start
// and end of the part of the master the job works on.
std::string progressCardStatus(std::string_view statusMessage, const QuillmarkProject& project);

enum class BannerButton { openConversionSteps, continueJob, retryJob };

// The banner's buttons in order: the conversion help only for the exact
// unsupported-type message (StudioLog::isUnsupportedTypeMessage), then
// Continue or Retry when offered.
std::vector<BannerButton> bannerButtons(std::string_view message, bool showsContinue, bool canContinue);
std::string_view bannerButtonTitle(BannerButton button);

} // namespace quillmark
