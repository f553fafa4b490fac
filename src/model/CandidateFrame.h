#pragma once

// One scored still of the master, with its crop choices.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/FrameScores.h"
#include "model/VisualAction.h"
#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/RawValues.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// The crop a still is exported with. Its display text is the raw value.
enum class FrameCropMode { autoCrop, source, square, portrait, story };

template <> struct RawValueTable<FrameCropMode> {
    static constexpr std::array entries{
        std::pair{FrameCropMode::autoCrop, std::string_view{"Auto crop"}},
        std::pair{FrameCropMode::source, std::string_view{"Source"}},
        std::pair{FrameCropMode::square, std::string_view{"1:1"}},
        std::pair{FrameCropMode::portrait, std::string_view{"4:5"}},
        std::pair{FrameCropMode::story, std::string_view{"9:16"}},
    };
};

// Width-to-height ratio of the crop box; none for `autoCrop` (the picture
// decides) and `source` (the whole still).
std::optional<double> widthToHeightRatio(FrameCropMode mode);

struct FrameCropSize {
    int width = 0;
    int height = 0;

    bool operator==(const FrameCropSize&) const = default;
};

// Pixel size of the crop of a width × height still, times `scale`, rounded
// half away from zero; none unless scale > 0 and both sides are above 1.
std::optional<FrameCropSize> cropPixelSize(FrameCropMode mode, int width, int height, double scale);

// A crop rectangle as fractions (0...1) of the still's width and height.
struct FrameCropWindow {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    bool operator==(const FrameCropWindow&) const = default;
};

void to_json(Json& json, const FrameCropWindow& window);
void from_json(const Json& json, FrameCropWindow& window);

struct CandidateFrame {
    Uuid id;
    double timestamp = 0.0; // seconds into the master
    std::string thumbnailPath;
    FrameScores scores;
    bool isSelected = false;
    bool isHero = false;
    std::optional<std::int64_t> duplicateGroup; // shared by stills that repeat each other
    std::string lyric;
    VisualAction visualAction = VisualAction::establishing;
    double audioEnergy = 0.0;
    FrameCropMode cropMode = FrameCropMode::autoCrop;
    std::vector<std::string> tags;
    std::vector<Uuid> personIDs;
    std::vector<std::vector<std::uint8_t>> facePrints;  // archived face feature prints
    bool isFresh = false;                               // added by the latest analysis run
    std::map<std::string, FrameCropWindow> manualCrops; // keyed by the crop mode's raw value
    std::string rescuedPath;                            // upscaled or repaired version; empty when none
    bool rescueAccepted = false;

    bool operator==(const CandidateFrame&) const = default;

    // "01:15.500": minutes and seconds with milliseconds.
    std::string timecode() const;

    // The window the user drew for a boxed crop mode, if any.
    std::optional<FrameCropWindow> manualCrop(FrameCropMode mode) const;

    // A rescued file is named and is on disk.
    bool hasRescuedFile() const;
};

void to_json(Json& json, const CandidateFrame& frame);
void from_json(const Json& json, CandidateFrame& frame);

} // namespace quillmark
