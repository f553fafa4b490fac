#pragma once

// The values the pack panel hands its generate-more bar, from the selected
// project, the status line, the download and the pack job's skippable step.

#include <optional>
#include <string>

#include "app/exports/DownloadState.h"
#include "model/PackConfig.h"
#include "model/QuillmarkProject.h"
#include "ui/review/ReviewSection.h"
#include "ui/shell/GenerateMoreBarRules.h"

namespace quillmark {

struct PackPanelReading {
    ReviewSection section = ReviewSection::moments;
    const QuillmarkProject* project = nullptr; // the selected one
    std::string statusMessage;
    std::optional<std::string> message; // the caller's notice, in place of the status line
    DownloadState download;
    bool hasDownloadContent = false;
    std::optional<PackStepSkip> skippableStep;
};

// The bar's values; the caller adds the actions. The skip is offered only
// while a step can be skipped and no tab download runs.
struct PackPanelBarValues {
    GenerateMoreBarInputs inputs;
    bool offersSkip = false;
};
PackPanelBarValues packPanelBarValues(const PackPanelReading& reading);

} // namespace quillmark
