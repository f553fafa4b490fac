#pragma once

// What the generate-more bar shows for its inputs: which parts appear, their
// titles and which of them respond. The bar widget only draws this.

#include <optional>
#include <string>
#include <vector>

#include "app/actions/ViewDownloadPlan.h"
#include "model/ExportOptions.h"

namespace quillmark {

struct GenerateMoreBarInputs {
    std::string title;  // the tab's hint
    std::string detail; // the status line
    double progress = 0;
    bool busy = false;         // the selected project is analysing
    bool downloadBusy = false; // a tab download runs
    bool downloadEnabled = false;
    bool showsGenerateMore = false;
    bool stillDownloadMenu = false;
    bool hasCancel = false;
    bool hasSkip = false;
    bool hasStillDownload = false;
    std::string skipTitle;

    bool operator==(const GenerateMoreBarInputs&) const = default;
};

enum class BarProgress { none, indeterminate, bar };

struct GenerateMoreBarLook {
    BarProgress progress = BarProgress::none;
    double barValue = 0; // 0…1, for `bar`
    std::string mainLine;
    std::optional<std::string> secondLine;
    bool showsCancel = false;
    bool showsSkip = false;
    bool showsGenerateMore = false;
    std::string generateMoreTitle;
    bool generateMoreEnabled = false;
    // The still download menu in place of the plain download button.
    bool downloadIsMenu = false;
    std::string downloadTitle;
    bool downloadEnabled = false;

    bool operator==(const GenerateMoreBarLook&) const = default;
};

// Work runs while the project analyses or a download runs; a download is
// allowed only when there is content and nothing runs.
GenerateMoreBarLook generateMoreBarLook(const GenerateMoreBarInputs& inputs);

// One entry of the still download menu; no title is a divider.
struct StillDownloadItem {
    std::optional<std::string> title;
    ViewDownloadQuality quality;
};

// The configured engine's title, then the four engines in their order, then
// the proof and social exports, with dividers between the groups.
std::vector<StillDownloadItem> stillDownloadItems(const ExportOptions& options);

} // namespace quillmark
