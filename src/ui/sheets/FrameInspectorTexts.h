#pragma once

// The words of the still inspector: its badge, reason line, export note
// head, the Keep and Hero labels and the export button's title. Pure
// functions, no widgets.

#include <string>

#include "model/CandidateFrame.h"
#include "model/ExportOptions.h"
#include "stills/pictures/FinishedExports.h"

namespace quillmark::FrameInspectorTexts {

// "Hero select" or "Still", then "Below quality" when it is.
std::string badgeText(const CandidateFrame& still);

// The cleaned lyric, else the expression label (with the warning), else the
// scores' reason.
std::string reasonLine(const CandidateFrame& still);

struct StateLabel {
    std::string text;
    std::string symbol;
    bool accent = false;
    bool operator==(const StateLabel&) const = default;
};

// The labels show the state the still is in, not the action.
StateLabel keepLabel(bool isSelected);
StateLabel heroLabel(bool isHero);

std::string exportButtonTitle(const ExportOptions& options, bool creativeSelected);

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The line under the reason: what the Export button writes. `masterSize` is
// none without a selected project; `creativeSize` the creative picture shown.
std::string exportNote(const ExportOptions& options, bool creativeSelected, const CandidateFrame& live,
                       std::optional<PixelSize> masterSize, std::optional<PixelSize> creativeSize,
                       bool rescuedFileExists);

// The finished files of the still, ending with an "Original" row at the
// master's size (0 × 0 when unknown) when the list holds none.
std::vector<StillPixels::FinishedExport> finishedExportRows(std::vector<StillPixels::FinishedExport> exports,
                                                            const Uuid& stillID, int masterWidth,
                                                            int masterHeight);

} // namespace quillmark::FrameInspectorTexts
