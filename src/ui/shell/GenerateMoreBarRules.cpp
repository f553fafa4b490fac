/*
 * Turns the bar's inputs into its look: work runs while the project analyses or a download runs,
 * and that state decides the progress, the two lines, which pills show and which respond;
 * stillDownloadItems lists the download menu's entries in order.
 */
#include "ui/shell/GenerateMoreBarRules.h"

#include <algorithm>

#include "model/StillUpscale.h"

namespace quillmark {

GenerateMoreBarLook generateMoreBarLook(const GenerateMoreBarInputs& inputs) {
    const bool working = inputs.busy || inputs.downloadBusy;
    const bool downloadAllowed = inputs.downloadEnabled && !inputs.downloadBusy && !inputs.busy;
    GenerateMoreBarLook look;
    if (working) {
        // A report of 2 % or less says little: the bar only spins until more arrives.
        look.progress = inputs.progress > 0.02 ? BarProgress::bar : BarProgress::indeterminate;
        // For example 0.5 shows a bar at 0.5, 1.3 a full bar, and 0.01 the sweeping strip with
        // barValue 0; while nothing runs the progress stays none.
        look.barValue = look.progress == BarProgress::bar ? std::min(inputs.progress, 1.0) : 0;
    }
    if (working && !inputs.detail.empty()) {
        look.mainLine = inputs.detail;
        look.secondLine = inputs.title;
    } else {
        look.mainLine = inputs.title;
    }
    look.showsCancel = working && inputs.hasCancel;
    look.showsSkip = working && inputs.hasSkip;
    look.showsGenerateMore = inputs.showsGenerateMore;
    // Only an analysis shows "Working" here; during a download alone the title stays "Generate
    // more" but the pill is disabled.
    look.generateMoreTitle = inputs.busy ? "Working" : "Generate more";
    look.generateMoreEnabled = !working;
    // During an analysis the menu form can still be chosen, but it stays disabled because
    // downloadAllowed is false.
    look.downloadIsMenu = inputs.stillDownloadMenu && inputs.hasStillDownload && !inputs.downloadBusy;
    look.downloadTitle = inputs.downloadBusy ? "Working" : "Export still";
    look.downloadEnabled = downloadAllowed;
    return look;
}

std::vector<StillDownloadItem> stillDownloadItems(const ExportOptions& options) {
    std::vector<StillDownloadItem> items;
    items.push_back({options.upscaleButtonTitle(), ViewDownloadQuality::configured()});
    // Dividers carry a default quality, which the bar's menu skips together with the entry.
    items.push_back({std::nullopt, {}});
    for (const auto& [engine, raw] : RawValueTable<StillUpscale>::entries)
        items.push_back({std::string(menuTitle(engine)), ViewDownloadQuality::withEngine(engine)});
    items.push_back({std::nullopt, {}});
    items.push_back({"Export Proof Still", ViewDownloadQuality::proof()});
    items.push_back({"Export Social Sizes", ViewDownloadQuality::social()});
    return items;
}

} // namespace quillmark
