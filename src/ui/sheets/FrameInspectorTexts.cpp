/*
 * Builds the still inspector's visible strings and rows from a candidate frame, its scores and the
 * export options. Each function is stateless and independent, so callers may ask for any text in
 * any order. The export note and the finished-export rows both size pictures through
 * cropPixelSize: the note uses the still's crop mode and the upscale factor, and the rows use the
 * source mode at scale 1.
 */
#include "ui/sheets/FrameInspectorTexts.h"

#include <algorithm>

#include "social/CaptionLine.h"

namespace quillmark::FrameInspectorTexts {

std::string badgeText(const CandidateFrame& still) {
    std::string text = still.isHero ? "Hero select" : "Still";
    if (still.scores.isBelowQuality())
        text += " · Below quality";
    return text;
}

std::string reasonLine(const CandidateFrame& still) {
    // The lyric takes priority over every score text. When cleaning leaves any characters, no
    // smile label or reason is shown.
    if (std::string lyric = cleanCaptionLine(still.lyric); !lyric.empty())
        return lyric;
    // A label from showsSmile gets the scores' warning appended after a middle dot, as "label ·
    // warning". Without a label, the plain reason text is used.
    if (const std::optional<std::string> label = still.scores.showsSmile(still.tags)) {
        if (const std::optional<std::string> warning = still.scores.warningText())
            return *label + " · " + *warning;
        return *label;
    }
    return still.scores.reasonText();
}

StateLabel keepLabel(bool isSelected) {
    return isSelected ? StateLabel{"Keep", "checkmark.circle.fill", false}
                      : StateLabel{"Reject", "circle", false};
}

StateLabel heroLabel(bool isHero) {
    // Only the hero state is accented, so a hero still stands apart from one merely kept.
    return isHero ? StateLabel{"Hero", "star.fill", true} : StateLabel{"Make hero", "star", false};
}

std::string exportButtonTitle(const ExportOptions& options, bool creativeSelected) {
    if (creativeSelected)
        return "Export creative upscale";
    return "Export " + std::string(menuTitle(options.stillUpscale));
}

std::string exportNote(const ExportOptions& options, bool creativeSelected, const CandidateFrame& live,
                       std::optional<PixelSize> masterSize, std::optional<PixelSize> creativeSize,
                       bool rescuedFileExists) {
    // A chosen creative upscale replaces the upscale note entirely. Without its size, a fixed
    // sentence is shown instead.
    if (creativeSelected) {
        if (!creativeSize)
            return "Export creative upscale saves the picture on the right of the line.";
        return creativeUpscaleSizeNote(creativeSize->width, creativeSize->height);
    }
    const std::string title(menuTitle(options.stillUpscale));
    const std::string plain = "Export " + title + " writes this frame.";
    if (!masterSize)
        return plain;
    // Any upscale other than original sizes the crop at scale 2.0; original sizes it at 1.0.
    const bool doubled = options.stillUpscale != StillUpscale::original;
    const std::optional<FrameCropSize> size =
        cropPixelSize(live.cropMode, masterSize->width, masterSize->height, doubled ? 2.0 : 1.0);
    // When no crop size can be worked out, the plain sentence stands, as it does when there is no
    // master size.
    if (!size)
        return plain;
    std::string note = exportSizeNote(title, size->width, size->height);
    // The compare hint appears only when an upscale is chosen and the rescued file exists on disk.
    if (doubled && rescuedFileExists)
        note += " Drag the line above to compare the original and the creative upscale.";
    return note;
}

std::vector<StillPixels::FinishedExport> finishedExportRows(std::vector<StillPixels::FinishedExport> exports,
                                                            const Uuid& stillID, int masterWidth,
                                                            int masterHeight) {
    using Kind = StillPixels::FinishedExport::Kind;
    // At most one Original row is added. A row of that kind already in the list is kept as it is,
    // whatever its size.
    const bool hasOriginal =
        std::any_of(exports.begin(), exports.end(),
                    [](const StillPixels::FinishedExport& entry) { return entry.kind == Kind::original; });
    if (!hasOriginal) {
        StillPixels::FinishedExport original;
        // The id is built from the still's id, so each still's added row is distinct.
        original.id = "original-" + stillID.toString();
        original.title = "Original";
        // If cropPixelSize yields nothing, the row keeps the default width and height of
        // FinishedExport.
        if (const std::optional<FrameCropSize> size =
                cropPixelSize(FrameCropMode::source, masterWidth, masterHeight, 1.0)) {
            original.width = size->width;
            original.height = size->height;
        }
        original.kind = Kind::original;
        exports.push_back(std::move(original));
    }
    return exports;
}

} // namespace quillmark::FrameInspectorTexts
