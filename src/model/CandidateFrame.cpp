/*
 * Holds the crop geometry of a still and its JSON coding. widthToHeightRatio gives the box shape
 * for the boxed modes; cropPixelSize fits that box inside the still and scales it, and manualCrop
 * hands out drawn windows only for boxed modes. from_json requires the core keys and defaults the
 * rest.
 */
#include "model/CandidateFrame.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "model/TimeTexts.h"

namespace quillmark {

namespace {

// Rounded half away from zero into the int range, or none.
std::optional<int> roundedPixels(double value) {
    const double rounded = std::round(value);
    // The negated test also rejects NaN, which fails both comparisons; for example 3e9 is out of
    // range and gives none.
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(rounded);
}

bool isFileOnDisk(const std::string& path) {
    std::error_code error;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

} // namespace

std::optional<double> widthToHeightRatio(FrameCropMode mode) {
    switch (mode) {
    case FrameCropMode::square:
        return 1.0;
    case FrameCropMode::portrait:
        return 0.8;
    case FrameCropMode::story:
        return 0.5625;
    case FrameCropMode::autoCrop:
    case FrameCropMode::source:
        break;
    }
    return std::nullopt;
}

std::optional<FrameCropSize> cropPixelSize(FrameCropMode mode, int width, int height, double scale) {
    // Written as !(scale > 0) so that a NaN scale is refused as well.
    if (!(scale > 0.0) || width <= 1 || height <= 1)
        return std::nullopt;
    double w = width;
    double h = height;
    if (const auto ratio = widthToHeightRatio(mode)) {
        // The box is as large as fits: a wider still loses width, a taller one loses height. For
        // 1920×1080 in portrait, 1.78 > 0.8 gives w = 864 and h = 1080, so scale 0.5 gives
        // 432×540. Modes without a ratio keep the whole still and are only scaled.
        if (w / h > *ratio)
            w = *ratio * h;
        else
            h = w / *ratio;
    }
    const auto scaledWidth = roundedPixels(w * scale);
    const auto scaledHeight = roundedPixels(h * scale);
    if (!scaledWidth || !scaledHeight)
        return std::nullopt;
    return FrameCropSize{*scaledWidth, *scaledHeight};
}

void to_json(Json& json, const FrameCropWindow& window) {
    json = Json{{"x", window.x}, {"y", window.y}, {"width", window.width}, {"height", window.height}};
}

void from_json(const Json& json, FrameCropWindow& window) {
    window = FrameCropWindow{required<double>(json, "x"), required<double>(json, "y"),
                             required<double>(json, "width"), required<double>(json, "height")};
}

std::string CandidateFrame::timecode() const {
    return minutesSecondsText(timestamp, 3);
}

std::optional<FrameCropWindow> CandidateFrame::manualCrop(FrameCropMode mode) const {
    // Auto crop and source have no box, so a window stored under their key is never returned.
    if (!widthToHeightRatio(mode))
        return std::nullopt;
    // Keys are raw values, so portrait is looked up as "4:5".
    const auto found = manualCrops.find(std::string(rawValue(mode)));
    if (found == manualCrops.end())
        return std::nullopt;
    return found->second;
}

bool CandidateFrame::hasRescuedFile() const {
    return isFileOnDisk(rescuedPath);
}

void to_json(Json& json, const CandidateFrame& frame) {
    json = Json{
        {"id", frame.id},
        {"timestamp", frame.timestamp},
        {"thumbnailPath", frame.thumbnailPath},
        {"scores", frame.scores},
        {"isSelected", frame.isSelected},
        {"isHero", frame.isHero},
        {"lyric", frame.lyric},
        {"visualAction", frame.visualAction},
        {"audioEnergy", frame.audioEnergy},
        {"cropMode", frame.cropMode},
        {"tags", frame.tags},
        {"personIDs", frame.personIDs},
        {"facePrints", frame.facePrints},
        {"isFresh", frame.isFresh},
        {"manualCrops", frame.manualCrops},
        {"rescuedPath", frame.rescuedPath},
        {"rescueAccepted", frame.rescueAccepted},
    };
    putOptional(json, "duplicateGroup", frame.duplicateGroup);
}

void from_json(const Json& json, CandidateFrame& frame) {
    // Everything is read into a fresh frame and moved in at the end, so the target is only
    // assigned once every key has been read.
    CandidateFrame read;
    read.id = required<Uuid>(json, "id");
    read.timestamp = required<double>(json, "timestamp");
    read.thumbnailPath = required<std::string>(json, "thumbnailPath");
    read.scores = required<FrameScores>(json, "scores");
    read.isSelected = required<bool>(json, "isSelected");
    read.isHero = required<bool>(json, "isHero");
    read.duplicateGroup = optional<std::int64_t>(json, "duplicateGroup");
    // From here on keys are optional, and a missing one takes the same value as the struct's
    // initializer.
    read.lyric = valueOr<std::string>(json, "lyric", "");
    read.visualAction = valueOr(json, "visualAction", VisualAction::establishing);
    read.audioEnergy = valueOr(json, "audioEnergy", 0.0);
    read.cropMode = valueOr(json, "cropMode", FrameCropMode::autoCrop);
    read.tags = valueOr<std::vector<std::string>>(json, "tags", {});
    read.personIDs = valueOr<std::vector<Uuid>>(json, "personIDs", {});
    read.facePrints = valueOr<std::vector<std::vector<std::uint8_t>>>(json, "facePrints", {});
    read.isFresh = valueOr(json, "isFresh", false);
    read.manualCrops = valueOr<std::map<std::string, FrameCropWindow>>(json, "manualCrops", {});
    read.rescuedPath = valueOr<std::string>(json, "rescuedPath", "");
    read.rescueAccepted = valueOr(json, "rescueAccepted", false);
    frame = std::move(read);
}

} // namespace quillmark
