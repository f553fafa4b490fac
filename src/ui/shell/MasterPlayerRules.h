#pragma once

// The master player's rules: the strip's length, the In–Out range it shows
// and its summary line, the correction of a stored duration the player
// finds too short, the first jump to a still, what the picture area shows
// and the texts of its transport.

#include <optional>
#include <string>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/Preferences.h"
#include "model/QuillmarkProject.h"
#include "ui/kit/ScrubStripGeometry.h"

namespace quillmark {

// The larger of the player's and the stored duration, at least 0.5 s.
double stripDuration(double playerSeconds, double sourceDuration);

// The range as shown (through the selected sections' clamping); none
// without a stored range.
std::optional<StripRange> shownRange(const QuillmarkProject& project, double duration);

// "In 00:01  –  Out 00:03", or "All  00:00  –  " and the length.
std::string rangeSummary(const QuillmarkProject& project, double duration);
std::string rangeHint(const QuillmarkProject& project);

// The duration to store when the player measures more than is stored: over
// 2 s and more than 0.5 s above the stored one; none otherwise.
std::optional<double> correctedDuration(double playerSeconds, double storedSeconds);

// Where the first load jumps: the earliest hero still (else the earliest
// still) when it lies after 1 s and the master is longer than 1 s; none
// otherwise.
std::optional<double> firstStillJump(const std::vector<CandidateFrame>& frames, double playerSeconds);

enum class PlayerPicture { video, nearestStill, messageCard };

PlayerPicture playerPicture(bool cannotPreview, bool hasStills);
// The message card's sentence: the player's own, else the generic one.
std::string playerFailureText(const std::string& failureMessage);
// The caption under an AV1 master; none for other masters.
std::optional<std::string> av1Caption(bool isAV1, bool cannotPreview);

struct MuteButtonTexts {
    std::string symbol;
    std::string help;
    std::string accessibleName;
    bool enabled = true;

    bool operator==(const MuteButtonTexts&) const = default;
};

MuteButtonTexts muteButtonTexts(const MasterTransportAudio& audio);
// The whole player's accessible name.
std::string playerAccessibleName(bool isPlaying);

inline constexpr const char* fourKUpscaleText =
    "2\u00d7 upscale stays off on a 4K master until you turn it on.";
inline constexpr const char* noAudioText = "No audio in this file";

} // namespace quillmark
