/*
 * Builds the menus as MenuEntry trees from the project, the export options and a file lookup,
 * without any Qt types. stillExportMenu finds the target still through menuStillID and menuStill,
 * asks the lookup what is on disk, and adds the pack, creative-upscale, saved-version, still,
 * proof and social items in a fixed order. clipExportMenu adds the source MP4, the GIF and the
 * enabled social sizes, then the shared small-sizes submenu. Each item carries a command value
 * that runExportMenuCommand later carries out.
 */
#include "ui/kit/ExportMenuModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillmark {

namespace {

using namespace ExportMenuCommand;

// Both clip menus take their sizes from this one list, so their size items stay in step.
std::vector<SocialFormat> enabledClipSizes(const ExportOptions& options) {
    return clipFormats(options.resolvedSocialFormats());
}

// Each size item exports a single kind, the social crop of that format, and is titled with the
// format's title.
MenuEntry clipSizeItem(const Uuid& motionID, SocialFormat format) {
    return MenuEntry::item(std::string(title(format)),
                           ExportClip{motionID, {ClipExportKind::social(format)}});
}

} // namespace

// kind stays item and enabled stays true from the member defaults; entries stays empty.
MenuEntry MenuEntry::item(std::string title, ExportMenuCommand::Any command, std::string help) {
    MenuEntry entry;
    entry.title = std::move(title);
    entry.help = std::move(help);
    entry.command = std::move(command);
    return entry;
}

MenuEntry MenuEntry::divider() {
    MenuEntry entry;
    entry.kind = Kind::divider;
    return entry;
}

MenuEntry MenuEntry::submenu(std::string title, std::vector<MenuEntry> entries, bool enabled,
                             std::string help) {
    MenuEntry entry;
    entry.kind = Kind::submenu;
    entry.title = std::move(title);
    entry.entries = std::move(entries);
    entry.enabled = enabled;
    entry.help = std::move(help);
    return entry;
}

StillFileFacts stillFilesOnDisk(const CandidateFrame& still, const QuillmarkProject& project) {
    return {still.hasRescuedFile(),
            StillPixels::finishedExports(still, int(project.sourceWidth), int(project.sourceHeight))};
}

std::optional<Uuid> menuStillID(const StillMenuInput& input, const QuillmarkProject* project) {
    // A given frameID is returned as it is, even when no frame in the project has it; menuStill
    // then returns null for it.
    if (input.frameID)
        return input.frameID;
    // No project, or a project with no frames, gives no id, and Creative upscale then becomes only
    // the ScoreStillFirst hint.
    if (project == nullptr || project->frames.empty())
        return std::nullopt;
    // min_element keeps the first of equal distances: the earlier still in the list.
    const auto nearest = std::min_element(project->frames.begin(), project->frames.end(),
                                          [&](const CandidateFrame& a, const CandidateFrame& b) {
                                              // The distance is absolute, so a still 1 s after the
                                              // time wins over one 3 s before it.
                                              return std::abs(a.timestamp - input.timestamp) <
                                                     std::abs(b.timestamp - input.timestamp);
                                          });
    return nearest->id;
}

const CandidateFrame* menuStill(const StillMenuInput& input, const QuillmarkProject* project) {
    const std::optional<Uuid> id = menuStillID(input, project);
    // A given frameID with a null project yields an id but no still, so both are checked.
    if (!id || project == nullptr)
        return nullptr;
    const auto found = std::find_if(project->frames.begin(), project->frames.end(),
                                    [&](const CandidateFrame& frame) { return frame.id == *id; });
    return found != project->frames.end() ? &*found : nullptr;
}

std::vector<MenuEntry> stillExportMenu(const StillMenuInput& input, const QuillmarkProject* project,
                                       const ExportOptions& options, const StillFileLookup& files) {
    std::vector<MenuEntry> menu;
    if (project != nullptr && project->hasAssets())
        menu.push_back(MenuEntry::item("Export the pack…", OpenExportSheet{}));

    // Creative upscale is always listed: with an id it starts a Rescue, and without one it only
    // posts a hint in the status line.
    if (const std::optional<Uuid> id = menuStillID(input, project))
        menu.push_back(MenuEntry::item("Creative upscale", Rescue{*id}));
    else
        menu.push_back(MenuEntry::item("Creative upscale", ScoreStillFirst{}));

    // The file-based items need the still itself, so an id that no frame in the project has skips
    // them.
    if (const CandidateFrame* still = menuStill(input, project)) {
        const StillFileFacts facts = files(*still, *project);
        if (facts.hasRescuedFile)
            menu.push_back(MenuEntry::item("Export creative upscale", ExportCreativeUpscale{still->id}));
        // Both submenus appear whenever any finished export exists; reveal entries are made only
        // for versions that have a path.
        if (!facts.finishedExports.empty()) {
            std::vector<MenuEntry> exports;
            std::vector<MenuEntry> reveals;
            for (const auto& finished : facts.finishedExports) {
                exports.push_back(
                    MenuEntry::item(finished.menuTitle(), ExportSavedVersion{finished, *still}));
                if (finished.path)
                    reveals.push_back(MenuEntry::item(finished.menuTitle(), Reveal{*finished.path}));
            }
            menu.push_back(MenuEntry::submenu("Export a saved version", std::move(exports)));
            menu.push_back(MenuEntry::submenu("Reveal a saved version", std::move(reveals)));
        }
    }

    // The first item carries no engine, so it uses the configured one, and takes its title from
    // the options. One item per engine in the raw-value table follows after a divider.
    std::vector<MenuEntry> stillItems{
        MenuEntry::item(options.upscaleButtonTitle(),
                        ExportStill{input.timestamp, input.crop, std::nullopt, false}),
        MenuEntry::divider()};
    for (const auto& [engine, name] : RawValueTable<StillUpscale>::entries)
        stillItems.push_back(MenuEntry::item(std::string(menuTitle(engine)),
                                             ExportStill{input.timestamp, input.crop, engine, false}));
    menu.push_back(MenuEntry::submenu("Export Still", std::move(stillItems)));
    // The proof still also uses the configured engine, with asProof set.
    menu.push_back(
        MenuEntry::item("Export Proof Still", ExportStill{input.timestamp, input.crop, std::nullopt, true}));
    if (input.includeSocialSizes)
        menu.push_back(
            MenuEntry::item("Export Social Sizes", ExportSocialSizes{input.timestamp, input.crop}));
    return menu;
}

MenuEntry smallSocialSizesMenu(const Uuid& motionID, const ExportOptions& options) {
    const std::vector<SocialFormat> sizes = enabledClipSizes(options);
    std::vector<MenuEntry> entries;
    // all collects the same kinds as the single-size items, so the combined item exports every
    // enabled size in one command.
    ClipExportKindSet all;
    for (SocialFormat format : sizes) {
        entries.push_back(clipSizeItem(motionID, format));
        all.insert(ClipExportKind::social(format));
    }
    // With a single size the combined item would only repeat that size's item.
    if (sizes.size() >= 2) {
        entries.push_back(MenuEntry::divider());
        entries.push_back(MenuEntry::item("All enabled sizes", ExportClip{motionID, std::move(all)}));
    }
    // With no enabled sizes the submenu is still listed, but disabled and empty.
    return MenuEntry::submenu("Small social sizes", std::move(entries), !sizes.empty(),
                              "Small crops for Stories, Reels, and Canvas. Not the high-resolution video.");
}

std::vector<MenuEntry> clipExportMenu(const Uuid& motionID, const QuillmarkProject* project,
                                      const ExportOptions& options) {
    std::vector<MenuEntry> menu;
    if (project != nullptr && project->hasAssets())
        menu.push_back(MenuEntry::item("Export the pack…", OpenExportSheet{}));

    // The MP4 and GIF items are always present. Social sizes follow only when any are enabled, so
    // the submenu never ends with a lone divider.
    std::vector<MenuEntry> clipItems{MenuEntry::item("High-resolution MP4",
                                                     ExportClip{motionID, {ClipExportKind::sourceMP4()}},
                                                     "This clip at the master frame size, with audio."),
                                     MenuEntry::item("GIF", ExportClip{motionID, {ClipExportKind::gif()}})};
    const std::vector<SocialFormat> sizes = enabledClipSizes(options);
    if (!sizes.empty()) {
        clipItems.push_back(MenuEntry::divider());
        for (SocialFormat format : sizes)
            clipItems.push_back(clipSizeItem(motionID, format));
    }
    menu.push_back(MenuEntry::submenu("Export Clip", std::move(clipItems)));
    // Enabled sizes therefore appear both in Export Clip and in this submenu.
    menu.push_back(smallSocialSizesMenu(motionID, options));
    return menu;
}

} // namespace quillmark
