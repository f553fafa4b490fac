#pragma once

// The still and clip export menus as plain values: which items a menu holds,
// in order, with their titles, help texts, enablement and the command each
// one gives. Built afresh every time a menu opens; a thin widget layer turns
// them into menu items and the commands into model calls.

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/ExportOptions.h"
#include "model/QuillmarkProject.h"
#include "model/SocialFormat.h"
#include "model/StillUpscale.h"
#include "platform/foundation/Uuid.h"
#include "stills/pictures/FinishedExports.h"

namespace quillmark {

namespace ExportMenuCommand {
// Opens the "Export the pack…" sheet.
struct OpenExportSheet {
    bool operator==(const OpenExportSheet&) const = default;
};
// "Creative upscale" with no still to work on: only a hint in the status line.
struct ScoreStillFirst {
    bool operator==(const ScoreStillFirst&) const = default;
};
struct Rescue {
    Uuid frameID;
    bool operator==(const Rescue&) const = default;
};
struct ExportCreativeUpscale {
    Uuid frameID;
    bool operator==(const ExportCreativeUpscale&) const = default;
};
// The still as the menu saw it; the model's current copy is used when it is
// still in the project.
struct ExportSavedVersion {
    StillPixels::FinishedExport version;
    CandidateFrame still;
    bool operator==(const ExportSavedVersion&) const = default;
};
struct Reveal {
    std::string path;
    bool operator==(const Reveal&) const = default;
};
// No engine: the configured one.
struct ExportStill {
    double seconds = 0;
    FrameCropMode crop = FrameCropMode::autoCrop;
    std::optional<StillUpscale> engine;
    bool asProof = false;
    bool operator==(const ExportStill&) const = default;
};
struct ExportSocialSizes {
    double seconds = 0;
    FrameCropMode crop = FrameCropMode::autoCrop;
    bool operator==(const ExportSocialSizes&) const = default;
};
struct ExportClip {
    Uuid motionID;
    ClipExportKindSet kinds;
    bool operator==(const ExportClip&) const = default;
};

using Any = std::variant<OpenExportSheet, ScoreStillFirst, Rescue, ExportCreativeUpscale, ExportSavedVersion,
                         Reveal, ExportStill, ExportSocialSizes, ExportClip>;
} // namespace ExportMenuCommand

// One entry of a menu: an item that gives a command, a divider, or a
// submenu with its own entries. Items and submenus may be disabled.
struct MenuEntry {
    enum class Kind { item, divider, submenu };

    Kind kind = Kind::item;
    std::string title;
    std::string help;
    bool enabled = true;
    std::optional<ExportMenuCommand::Any> command;
    std::vector<MenuEntry> entries;

    static MenuEntry item(std::string title, ExportMenuCommand::Any command, std::string help = {});
    static MenuEntry divider();
    static MenuEntry submenu(std::string title, std::vector<MenuEntry> entries, bool enabled = true,
                             std::string help = {});

    bool operator==(const MenuEntry&) const = default;
};

// What the embedding view passes for a still menu.
struct StillMenuInput {
    double timestamp = 0;
    FrameCropMode crop = FrameCropMode::autoCrop;
    std::optional<Uuid> frameID;
    bool includeSocialSizes = false;
};

// The files on disk that decide a still's creative and saved-version items.
struct StillFileFacts {
    bool hasRescuedFile = false;
    std::vector<StillPixels::FinishedExport> finishedExports;
};
using StillFileLookup =
    std::function<StillFileFacts(const CandidateFrame& still, const QuillmarkProject& project)>;

// Reads the facts from disk: the rescued file, and the finished exports at
// the project's master size.
StillFileFacts stillFilesOnDisk(const CandidateFrame& still, const QuillmarkProject& project);

// The still "Creative upscale" works on: `frameID` when given, else the
// project's still nearest in time (the earlier one of a tie), else none.
std::optional<Uuid> menuStillID(const StillMenuInput& input, const QuillmarkProject* project);
// The project's still with that id; null when there is none.
const CandidateFrame* menuStill(const StillMenuInput& input, const QuillmarkProject* project);

// The text "Creative upscale" leaves when there is no still to work on.
inline constexpr const char* scoreStillFirstMessage =
    "Score a still at this time, then use Creative upscale.";

std::vector<MenuEntry> stillExportMenu(const StillMenuInput& input, const QuillmarkProject* project,
                                       const ExportOptions& options,
                                       const StillFileLookup& files = stillFilesOnDisk);

// The one "Small social sizes" submenu of every clip: each enabled clip size,
// and "All enabled sizes" when there are two or more; disabled without any.
MenuEntry smallSocialSizesMenu(const Uuid& motionID, const ExportOptions& options);

std::vector<MenuEntry> clipExportMenu(const Uuid& motionID, const QuillmarkProject* project,
                                      const ExportOptions& options);

} // namespace quillmark
