/*
 * Tests the export menu builders through text outlines. outline and line flatten a menu into one
 * string per top entry. Each test compares those strings with expected lists and checks the
 * command of selected entries. factsFor stands in for the disk lookup by returning fixed file
 * facts per still id. The last test instead uses the default lookup against a real file in a
 * temporary home.
 */
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "support/TempHome.h"
#include "ui/kit/ExportMenuModel.h"

namespace quillmark {
namespace {

using namespace ExportMenuCommand;
using Outline = std::vector<std::string>;

// A menu written out line by line: a submenu as "Title > item | item",
// a divider as "—", a disabled entry with " (off)".
std::string line(const MenuEntry& entry);
Outline outline(const std::vector<MenuEntry>& entries) {
    Outline lines;
    for (const MenuEntry& entry : entries)
        lines.push_back(line(entry));
    return lines;
}
// Recurses into submenus. For example, a submenu "A" with items "b" and "c" gives "A > b | c", and
// an empty submenu gives "A >".
std::string line(const MenuEntry& entry) {
    if (entry.kind == MenuEntry::Kind::divider)
        return "—";
    std::string text = entry.title + (entry.enabled ? "" : " (off)");
    if (entry.kind == MenuEntry::Kind::submenu) {
        text += " >";
        for (std::size_t i = 0; i < entry.entries.size(); ++i)
            text += (i == 0 ? " " : " | ") + line(entry.entries[i]);
    }
    return text;
}

// Finds the first top-level entry with that exact title, or nullptr.
const MenuEntry* find(const std::vector<MenuEntry>& entries, const std::string& title) {
    for (const MenuEntry& entry : entries)
        if (entry.title == title)
            return &entry;
    return nullptr;
}

// The Export Still submenu as the default ExportOptions produce it.
const std::string exportStill =
    "Export Still > Export at Original | — | Original | Fast 2× | Studio 2× | Print 2×";

// Each still gets a fresh random id, so lookups by id never collide between stills.
CandidateFrame stillAt(double seconds) {
    CandidateFrame still;
    still.id = Uuid::random();
    still.timestamp = seconds;
    return still;
}

// The id and title are the same, so a test names a finished export once.
StillPixels::FinishedExport finished(const std::string& title, std::optional<std::string> path, int width = 0,
                                     int height = 0) {
    StillPixels::FinishedExport entry;
    entry.id = title;
    entry.title = title;
    entry.path = std::move(path);
    entry.width = width;
    entry.height = height;
    return entry;
}

// Disk facts given by still id; stills not listed have no files.
StillFileLookup factsFor(const std::map<Uuid, StillFileFacts>& byStill) {
    // The lambda owns a copy of the map, so it outlives the caller's map. A still with no entry
    // gets default facts.
    return [byStill](const CandidateFrame& still, const QuillmarkProject&) {
        const auto found = byStill.find(still.id);
        return found != byStill.end() ? found->second : StillFileFacts{};
    };
}

TEST(ExportMenuModelTest, StillMenusByProjectStillAndFiles) {
    const CandidateFrame early = stillAt(2), middle = stillAt(4), late = stillAt(9);
    QuillmarkProject project;
    project.frames = {early, middle, late};
    const StillFileFacts lateFiles{true,
                                   {finished("Original", "/o.png", 3840, 2160), finished("Saved", "/s.png")}};
    const StillFileFacts noPaths{false,
                                 {finished("Original", std::nullopt), finished("Studio 2×", std::nullopt)}};
    QuillmarkProject unkeptOnly;
    unkeptOnly.motions = {MotionCandidate{}};
    const Uuid stranger = Uuid::random();
    const QuillmarkProject empty;

    struct Case {
        const char* name;
        StillMenuInput input;
        const QuillmarkProject* project;
        std::map<Uuid, StillFileFacts> files;
        Outline expected;
        ExportMenuCommand::Any creative;
    };
    // Each case is built from a time, crop, optional chosen still id and a flag, and the flag's
    // true cases alone expect Export Social Sizes. The chosen still comes from the id when given,
    // else from the nearest timestamp. At 100 the nearest of 2, 4 and 9 is 9. At 3, stills 2 and 4
    // are both 1 away and the earlier wins. With no project, or a chosen id outside it, a case
    // without files shows no saved-version menus.
    const std::vector<Case> cases{
        {"no project",
         {5, FrameCropMode::square, std::nullopt, true},
         nullptr,
         {},
         {"Creative upscale", exportStill, "Export Proof Still", "Export Social Sizes"},
         ScoreStillFirst{}},
        {"a bare time far past every still takes the nearest",
         {100, FrameCropMode::source, std::nullopt, false},
         &project,
         {{late.id, lateFiles}},
         {"Export the pack…", "Creative upscale", "Export creative upscale",
          "Export a saved version > Original 3840×2160 | Saved",
          "Reveal a saved version > Original 3840×2160 | Saved", exportStill, "Export Proof Still"},
         Rescue{late.id}},
        {"a tie goes to the earlier still in the list",
         {3, FrameCropMode::source, std::nullopt, false},
         &project,
         {{late.id, lateFiles}},
         {"Export the pack…", "Creative upscale", exportStill, "Export Proof Still"},
         Rescue{early.id}},
        {"finished files without a path are exported but not revealed",
         {0, FrameCropMode::source, middle.id, false},
         &project,
         {{middle.id, noPaths}},
         {"Export the pack…", "Creative upscale", "Export a saved version > Original | Studio 2×",
          "Reveal a saved version >", exportStill, "Export Proof Still"},
         Rescue{middle.id}},
        {"a still no longer in the project still reaches Creative upscale",
         {0, FrameCropMode::source, stranger, false},
         &project,
         {{stranger, lateFiles}},
         {"Export the pack…", "Creative upscale", exportStill, "Export Proof Still"},
         Rescue{stranger}},
        {"a project of unkept clips only still offers the pack",
         {1, FrameCropMode::source, std::nullopt, true},
         &unkeptOnly,
         {},
         {"Export the pack…", "Creative upscale", exportStill, "Export Proof Still", "Export Social Sizes"},
         ScoreStillFirst{}},
        {"an empty project offers no pack",
         {1, FrameCropMode::source, std::nullopt, false},
         &empty,
         {},
         {"Creative upscale", exportStill, "Export Proof Still"},
         ScoreStillFirst{}},
    };
    // SCOPED_TRACE adds the case name to any failure in this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto menu = stillExportMenu(c.input, c.project, ExportOptions{}, factsFor(c.files));
        EXPECT_EQ(outline(menu), c.expected);
        // Creative upscale is in every case's outline, so the returned pointer is never null here.
        EXPECT_EQ(find(menu, "Creative upscale")->command, c.creative);
    }
}

TEST(ExportMenuModelTest, StillExportsCarryTheMenusTimeCropAndEngine) {
    const StillMenuInput input{12.5, FrameCropMode::portrait, std::nullopt, true};
    const auto menu = stillExportMenu(input, nullptr, ExportOptions{}, factsFor({}));
    const MenuEntry& still = *find(menu, "Export Still");
    // Entry 0 is "Export at Original" and entry 4 is Studio 2×, counting the divider at index 1.
    // Studio 2× maps to the metalFX engine.
    EXPECT_EQ(still.entries[0].command,
              ExportMenuCommand::Any(ExportStill{12.5, FrameCropMode::portrait, std::nullopt, false}));
    EXPECT_EQ(still.entries[4].command, ExportMenuCommand::Any(ExportStill{12.5, FrameCropMode::portrait,
                                                                           StillUpscale::metalFX, false}));
    EXPECT_EQ(find(menu, "Export Proof Still")->command,
              ExportMenuCommand::Any(ExportStill{12.5, FrameCropMode::portrait, std::nullopt, true}));
    EXPECT_EQ(find(menu, "Export Social Sizes")->command,
              ExportMenuCommand::Any(ExportSocialSizes{12.5, FrameCropMode::portrait}));

    struct Case {
        StillUpscale engine;
        double strength;
        std::string title;
    };
    // The first entry's title follows the options. A strength of 0.8 shows 80%, 1.4 is shown as
    // 100%, and Original shows no percentage.
    for (const Case& c : {Case{StillUpscale::metalFX, 0.8, "Export at Studio 2× · 80%"},
                          Case{StillUpscale::lanczos, 1.4, "Export at Fast 2× · 100%"},
                          Case{StillUpscale::original, 0.3, "Export at Original"}}) {
        ExportOptions options;
        options.stillUpscale = c.engine;
        options.upscaleIntensity = c.strength;
        EXPECT_EQ(
            find(stillExportMenu(input, nullptr, options, factsFor({})), "Export Still")->entries[0].title,
            c.title);
    }
}

TEST(ExportMenuModelTest, ClipMenusByEnabledClipSizes) {
    const Uuid clip = Uuid::random();
    // Builds the ExportClip command for a set of social formats on this clip.
    auto social = [&](std::initializer_list<SocialFormat> formats) {
        ClipExportKindSet kinds;
        for (SocialFormat format : formats)
            kinds.insert(ClipExportKind::social(format));
        return ExportMenuCommand::Any(ExportClip{clip, kinds});
    };
    struct Case {
        std::vector<SocialFormat> ticked;
        Outline expected;
        std::optional<ExportMenuCommand::Any> all;
    };
    // igFeed, ytThumb and xPost appear in no expected outline, so with only those the social
    // submenu is disabled and empty. The "All enabled sizes" entry appears only with several
    // listed formats, and its command holds only those listed formats.
    const std::vector<Case> cases{
        {{SocialFormat::igFeed, SocialFormat::ytThumb},
         {"Export Clip > High-resolution MP4 | GIF", "Small social sizes (off) >"},
         std::nullopt},
        {{SocialFormat::igFeed, SocialFormat::spotifyCanvas},
         {"Export Clip > High-resolution MP4 | GIF | — | Spotify Canvas",
          "Small social sizes > Spotify Canvas"},
         std::nullopt},
        {{SocialFormat::spotifyCanvas, SocialFormat::xPost, SocialFormat::igStory, SocialFormat::tiktok},
         {"Export Clip > High-resolution MP4 | GIF | — | Spotify Canvas | IG Story | TikTok / Reels / Shorts",
          "Small social sizes > Spotify Canvas | IG Story | TikTok / Reels / Shorts | — | All enabled sizes"},
         social({SocialFormat::igStory, SocialFormat::tiktok, SocialFormat::spotifyCanvas})},
    };
    QuillmarkProject withStill;
    withStill.frames = {stillAt(1)};
    for (const Case& c : cases) {
        ExportOptions options;
        options.socialFormats = c.ticked;
        const auto menu = clipExportMenu(clip, nullptr, options);
        EXPECT_EQ(outline(menu), c.expected);
        const MenuEntry& small = menu.back();
        // The last entry must equal what smallSocialSizesMenu builds alone, so clip views share
        // one builder.
        EXPECT_EQ(small, smallSocialSizesMenu(clip, options)) << "one builder serves every clip view";
        const MenuEntry* all = find(small.entries, "All enabled sizes");
        EXPECT_EQ(all ? all->command : std::nullopt, c.all);
        // A project with a still puts the pack entry first.
        EXPECT_EQ(outline(clipExportMenu(clip, &withStill, options)).front(), "Export the pack…");
    }
    ExportOptions one;
    one.socialFormats = {SocialFormat::igStory};
    const auto menu = clipExportMenu(clip, nullptr, one);
    // Entry 0 of Export Clip is always the source MP4 and entry 1 the GIF, each as a single-kind
    // ExportClip.
    EXPECT_EQ(menu[0].entries[0].command,
              ExportMenuCommand::Any(ExportClip{clip, {ClipExportKind::sourceMP4()}}));
    EXPECT_EQ(menu[0].entries[0].help, "This clip at the master frame size, with audio.");
    EXPECT_EQ(menu[0].entries[1].command, ExportMenuCommand::Any(ExportClip{clip, {ClipExportKind::gif()}}));
    EXPECT_EQ(menu[1].entries[0].command, social({SocialFormat::igStory}));
}

// With no lookup passed, stillExportMenu consults the disk, so the saved file's presence decides
// the entry.
TEST(ExportMenuModelTest, TheDiskSaysWhetherTheRescuedFileIsStillThere) {
    test::TempHome temp;
    const auto rescued = temp.home() / "rescued.png";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(rescued.string())));
    CandidateFrame still = stillAt(1);
    still.rescuedPath = rescued.string();
    QuillmarkProject project;
    project.frames = {still};
    const StillMenuInput input{1, FrameCropMode::source, still.id, false};
    EXPECT_TRUE(find(stillExportMenu(input, &project, ExportOptions{}), "Export creative upscale"));
    std::filesystem::remove(rescued);
    // The same input gives no "Export creative upscale" entry once the file is gone, so the check
    // is made each time the menu is built.
    EXPECT_FALSE(find(stillExportMenu(input, &project, ExportOptions{}), "Export creative upscale"));
}

} // namespace
} // namespace quillmark
