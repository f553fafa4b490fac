#pragma once

// The openings of the status lines that count as master preparation or export
// (isPreparationStatus reads them). The three preparation sentences are
// written whole by the master preparation (MasterOpen::preparationMessage);
// the other openings start the lines of exports, downloads and clip rebuilds.
// They live here, below every writer, so that the rule and its writers share
// one text.

#include <array>
#include <string_view>

namespace quillmark::PreparationTexts {

inline constexpr std::string_view preparingFile =
    "Preparing this file so Quillmark can read it. The picture is not re-encoded.";
inline constexpr std::string_view convertingPicture =
    "Converting this picture so Quillmark can read it. Stills come from the converted picture.";
inline constexpr std::string_view repairingAudio =
    "The picture was not re-encoded. Making the audio playable.";

inline constexpr std::string_view exporting = "Exporting";
inline constexpr std::string_view writing = "Writing "; // with the blank
inline constexpr std::string_view downloading = "Downloading";
inline constexpr std::string_view rebuildingClip = "Rebuilding clip";

inline constexpr std::array openings{preparingFile, convertingPicture, repairingAudio, exporting,
                                     writing,       downloading,       rebuildingClip};

} // namespace quillmark::PreparationTexts
