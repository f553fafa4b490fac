#pragma once

// What the export and share sheets show for the model's state: their sizes,
// the texts that depend on the selected project and which buttons are live.
// Pure rules, without widgets.

#include <optional>
#include <string>

namespace quillmark {

struct QuillmarkProject;

inline constexpr int exportSheetWidth = 640;
inline constexpr int shareSheetWidth = 560;
inline constexpr int shareSheetHeight = 520;

// The visible screen height less room for the window's own top, kept
// between 500 and 600; 600 when there is no screen.
int exportSheetHeight(std::optional<int> visibleScreenHeight);

// The export sheet's texts and its export button for the selected project
// (none when no project is selected).
struct ExportSheetLook {
    std::string subtitle;
    std::string exportTitle;
    bool exportEnabled = true;
    std::string printNote;
    // "Super-res stays off…" under the options, for an HD or larger master.
    bool showsSuperResCaption = false;

    bool operator==(const ExportSheetLook&) const = default;
};
ExportSheetLook exportSheetLook(const QuillmarkProject* project);

// Which of the share sheet's buttons can be pressed.
struct ShareSheetButtons {
    bool copyLink = false;
    bool revealShareFolder = false;
    bool previewLocally = false;
    bool sharePack = false;

    bool operator==(const ShareSheetButtons&) const = default;
};
ShareSheetButtons shareSheetButtons(bool hasPreviewLink, const QuillmarkProject* project);

namespace DeliveryTexts {
inline constexpr const char* superResCaption = "Super-res stays off on HD/4K masters unless you turn it on.";
inline constexpr const char* shareSubtitle =
    "Drop this folder on your host or tunnel it. Quillmark does not upload the master.";
inline constexpr const char* staysLocal = "Quillmark stays local. It is not a social network.";
// The gate keeps no hash: it keeps the pictures sealed under a key derived
// from the code, so the note says that.
inline constexpr const char* passcodeNote =
    "Optional. Letters and numbers only. The gallery is sealed with the code; the code itself is never "
    "stored.";
inline constexpr const char* shareFolderNote =
    "Writes a Share folder next to the last pack. Masters stay on this computer. Preview locally, then "
    "drop the folder on a host or tunnel it.";
inline constexpr const char* fullSizeNote =
    "Every clip at the master frame size, with audio. A finished file "
    "is copied. Separate from the pack folder below.";
inline constexpr const char* burnedLineNote =
    "Writes the clean clip and a second file with the timed line burned in.";
} // namespace DeliveryTexts

} // namespace quillmark
