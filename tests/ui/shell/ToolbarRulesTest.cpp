// The toolbar's rules as tables: the title lines, the three menus (values,
// sections, items, enabling), the jobs the Jobs items start and the job
// buttons by phase.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/shell/ToolbarRules.h"

namespace quillmark {
namespace {

// Item titles in menu order, so a whole menu's layout compares as one vector.
std::vector<std::string> titles(const ToolbarMenu& menu) {
    std::vector<std::string> out;
    for (const ToolbarMenuItem& item : menu.items)
        out.push_back(item.title);
    return out;
}

// Returns the first item with that title. On a miss it records a non-fatal failure and returns
// front(), so the caller can still read a field; menus passed here must not be empty.
const ToolbarMenuItem& itemTitled(const ToolbarMenu& menu, const std::string& title) {
    for (const ToolbarMenuItem& item : menu.items)
        if (item.title == title)
            return item;
    ADD_FAILURE() << "no item " << title;
    return menu.items.front();
}

// Assigned to sourceBookmark or audioBookmark to mark that file as granted; the rules below are
// only checked against its presence or absence.
const std::vector<std::uint8_t> grant{1, 2, 3};

// Each ToolbarTitleLine holds the shown text, whether that text is a placeholder, and the hint.
// The full preset falls back to "Untitled" and "Campaign", while wedding uses "Couple" and "Venue"
// as both text and hint. A stored " Nova " is shown untrimmed with the placeholder flag off.
TEST(ToolbarRules, TitleLinesFallBackToPlaceholdersByPreset) {
    struct Case {
        PackPreset preset;
        std::string artist, song;
        ToolbarTitleLine first, second;
    };
    const std::vector<Case> cases{
        {PackPreset::full,
         "",
         "",
         {"Untitled", true, "Artist name"},
         {"Campaign", true, "Song or project name"}},
        {PackPreset::wedding, "", "", {"Couple", true, "Couple"}, {"Venue", true, "Venue"}},
        {PackPreset::press,
         " Nova ",
         "Tide",
         {" Nova ", false, "Artist name"},
         {"Tide", false, "Song or project name"}},
        {PackPreset::wedding, "Ada & Lin", "", {"Ada & Lin", false, "Couple"}, {"Venue", true, "Venue"}},
    };
    for (const Case& c : cases) {
        QuillmarkProject project;
        project.preset = c.preset;
        project.artist = c.artist;
        project.song = c.song;
        EXPECT_EQ(artistTitleLine(project), c.first) << c.artist;
        EXPECT_EQ(songTitleLine(project), c.second) << c.song;
    }
    // The rename help follows the preset: wedding speaks of couple and venue, and a
    // default-constructed project speaks of artist and song.
    QuillmarkProject wedding;
    wedding.preset = PackPreset::wedding;
    EXPECT_EQ(renameHelp(wedding), "Rename couple and venue");
    EXPECT_EQ(renameHelp(QuillmarkProject()), "Rename artist and song");
}

// The value is the master name if set, else the song name, else "Choose Master". Extra clips add "
// · 1 clip" or " · N clips", even without a master. The accessible name is "Source, " plus the
// value, and the help is the master name or the loading hint.
TEST(ToolbarRules, SourceValueNamesTheMasterThenTheSongThenAsks) {
    struct Case {
        std::string master, song;
        std::vector<std::string> clips;
        std::string value;
    };
    const std::vector<Case> cases{
        {"", "", {}, "Choose Master"},
        {"", "Song.m4a", {}, "Song.m4a"},
        {"Master.mov", "Song.m4a", {}, "Master.mov"},
        {"Master.mov", "", {"a.mov"}, "Master.mov \u00B7 1 clip"},
        {"Master.mov", "", {"a.mov", "b.mov"}, "Master.mov \u00B7 2 clips"},
        {"", "", {"a.mov"}, "Choose Master \u00B7 1 clip"},
    };
    for (const Case& c : cases) {
        QuillmarkProject project;
        project.sourceDisplayName = c.master;
        project.audioDisplayName = c.song;
        project.extraClipNames = c.clips;
        const ToolbarMenu menu = sourceMenu(project);
        EXPECT_EQ(menu.label, (SelectLabelText{"Source", c.value}));
        EXPECT_EQ(menu.accessibleName, "Source, " + c.value);
        EXPECT_EQ(menu.help, c.master.empty() ? "Load the video this pack is cut from." : c.master);
    }
}

// In the source menu, Reveal Master needs a master grant, while Reveal Song is enabled by either
// grant (master alone gives true). In the files menu, every item but the export sheet stays
// enabled in all four cases.
TEST(ToolbarRules, RevealItemsAreDisabledOnlyInTheSourceMenu) {
    struct Case {
        bool master, song;
        bool revealMaster, revealSong;
    };
    for (const Case& c : std::vector<Case>{{false, false, false, false},
                                           {false, true, false, true},
                                           {true, false, true, true},
                                           {true, true, true, true}}) {
        QuillmarkProject project;
        if (c.master)
            project.sourceBookmark = grant;
        if (c.song)
            project.audioBookmark = grant;
        const ToolbarMenu source = sourceMenu(project);
        EXPECT_EQ(itemTitled(source, "Reveal Master").enabled, c.revealMaster);
        EXPECT_EQ(itemTitled(source, "Reveal Song").enabled, c.revealSong);
        const ToolbarMenu files = filesMenu(project, false);
        for (const ToolbarMenuItem& item : files.items)
            if (item.command != ToolbarCommand::showExportSheet)
                EXPECT_TRUE(item.enabled) << item.title;
    }
    // The order is fixed: four Load items, then the two Reveal items. items[4] is the first entry
    // of the "Open" section.
    const ToolbarMenu source = sourceMenu(QuillmarkProject());
    EXPECT_EQ(titles(source),
              (std::vector<std::string>{"Choose Master\u2026", "Choose Song\u2026",
                                        "New projects from videos\u2026", "Add clips to this project\u2026",
                                        "Reveal Master", "Reveal Song"}));
    EXPECT_EQ(source.items[2].help,
              "Each video becomes its own project. To add footage to the open project, use Add clips.");
    EXPECT_EQ(source.items[4].section, "Open");
}

// Seven fixed reveal items come first, then one quoted item per extra clip in list order, then
// export folder, cache and export items. items[9] is the third clip, so its clipIndex is 2,
// counted from zero. Export stays off until the project has at least one motion; one default
// motion is enough.
TEST(ToolbarRules, FilesMenuListsEachClipAndEnablesExportWithAssets) {
    QuillmarkProject project;
    project.extraClipNames = {"b-roll.mov", "drone.mp4", "crowd.mov"};
    ToolbarMenu files = filesMenu(project, false);
    const std::vector<std::string> expected{"Reveal Master",
                                            "Reveal Song",
                                            "Reveal Stills Folder",
                                            "Reveal Full Stills",
                                            "Reveal Full Videos",
                                            "Reveal Vocals",
                                            "Reveal Instrumental",
                                            "Reveal Clip \u201Cb-roll.mov\u201D",
                                            "Reveal Clip \u201Cdrone.mp4\u201D",
                                            "Reveal Clip \u201Ccrowd.mov\u201D",
                                            "Reveal Export Folder",
                                            "Choose Project Cache\u2026",
                                            "Reveal Cache",
                                            "Export the pack\u2026",
                                            "Export Social Sizes\u2026",
                                            "Export Social Clips\u2026",
                                            "Share pack\u2026",
                                            "Reveal Share folder"};
    EXPECT_EQ(titles(files), expected);
    EXPECT_EQ(files.items[9].clipIndex, 2u);
    EXPECT_EQ(files.items[11].section, "Cache");
    EXPECT_EQ(files.items[13].section, "Export");
    EXPECT_FALSE(itemTitled(files, "Export the pack\u2026").enabled);
    project.motions.emplace_back();
    EXPECT_TRUE(itemTitled(filesMenu(project, false), "Export the pack\u2026").enabled);
}

// The label picks one value. An export folder path gives "Pack folder", and the stems flag gives
// "Stems ready" ahead of stills. Any frame gives "Stills ready", and otherwise the label reads
// "Reveal".
TEST(ToolbarRules, FilesValueFollowsWhatTheProjectHasMade) {
    struct Case {
        std::string exportFolder;
        bool stems;
        bool frames;
        std::string value;
    };
    for (const Case& c : std::vector<Case>{{"", false, false, "Reveal"},
                                           {"", false, true, "Stills ready"},
                                           {"", true, true, "Stems ready"},
                                           {"/packs/Nova", true, true, "Pack folder"}}) {
        QuillmarkProject project;
        project.lastExportFolderPath = c.exportFolder;
        if (c.frames)
            project.frames.emplace_back();
        EXPECT_EQ(filesMenu(project, c.stems).label, (SelectLabelText{"Files", c.value}));
    }
}

// An empty project gets the "Make"/"Jobs" label and eleven items, all enabled. Once it is
// analyzing, the value reads "Working". With the second argument true and a complete, non-empty
// transcript, items 7–9 are renamed to their "Re-" forms.
TEST(ToolbarRules, JobsItemsRenameForExistingWorkAndStartTheirJobs) {
    QuillmarkProject project;
    ToolbarMenu jobs = jobsMenu(project, false);
    EXPECT_EQ(jobs.label, (SelectLabelText{"Make", "Jobs"}));
    EXPECT_EQ(jobs.help, "Run one job at a time. Run pack follows the pack on the left.");
    EXPECT_EQ(titles(jobs),
              (std::vector<std::string>{"Generate heroes", "Generate stills", "Analyze best moments",
                                        "Generate clips", "Generate social verticals", "Add versions",
                                        "Replace batch", "Split stems", "Split stems + lyrics",
                                        "Transcribe lyrics", "Analyze timeline"}));
    for (const ToolbarMenuItem& item : jobs.items)
        EXPECT_TRUE(item.enabled);

    project.phase = JobPhase::analyzing;
    project.transcriptStatus = TranscriptStatus::complete;
    project.transcript.emplace_back();
    jobs = jobsMenu(project, true);
    EXPECT_EQ(jobs.label.value, "Working");
    EXPECT_EQ(jobs.items[7].title, "Re-split stems");
    EXPECT_EQ(jobs.items[8].title, "Re-split stems + lyrics");
    EXPECT_EQ(jobs.items[9].title, "Re-transcribe lyrics");

    struct Case {
        ToolbarCommand command;
        PackJob job;
    };
    // Builds a default PackJob and applies one setter, so each expected job differs from the
    // default only in the flags the row sets.
    const auto job = [](auto set) {
        PackJob made;
        set(made);
        return made;
    };
    // Chained assignments switch several flags on at once. For example, splitStemsAndLyrics forces
    // both stems and transcription and adds the timeline.
    const std::vector<Case> cases{
        {ToolbarCommand::addVersions, job([](PackJob& j) { j.socialAdd = true; })},
        {ToolbarCommand::replaceBatch, job([](PackJob& j) { j.socialReplace = true; })},
        {ToolbarCommand::splitStems, job([](PackJob& j) { j.stems = j.forceStems = true; })},
        {ToolbarCommand::splitStemsAndLyrics, job([](PackJob& j) {
             j.stems = j.transcribe = j.forceStems = j.forceTranscribe = j.timeline = true;
         })},
        {ToolbarCommand::transcribeLyrics,
         job([](PackJob& j) { j.transcribe = j.forceTranscribe = j.timeline = true; })},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolbarPackJob(c.command), c.job) << static_cast<int>(c.command);
    // generateStills maps to no PackJob, so the optional is empty.
    EXPECT_FALSE(toolbarPackJob(ToolbarCommand::generateStills));
}

// With no master grant and no job running there are no buttons; the comment's song-only case has
// assets yet still gets none. With a master, idle gives Run pack, and assets add Export Pack in
// ready or failed. Any busy phase shows only Cancel, even without a master, and a given skip puts
// Skip before it.
TEST(ToolbarRules, JobButtonsFollowThePhaseTheMasterAndTheAssets) {
    using B = JobButton;
    struct Case {
        JobPhase phase;
        bool master, assets;
        std::optional<PackStepSkip> skip;
        std::vector<B> buttons;
    };
    const std::vector<Case> cases{
        {JobPhase::idle, false, false, {}, {}},
        {JobPhase::ready, false, true, {}, {}}, // a song-only project: Run pack is in the menu bar
        {JobPhase::idle, true, false, {}, {B::runPack}},
        {JobPhase::ready, true, true, {}, {B::runPack, B::exportPack}},
        {JobPhase::failed, true, true, {}, {B::runPack, B::exportPack}},
        {JobPhase::analyzing, true, false, {}, {B::cancel}},
        {JobPhase::analyzing, true, false, PackStepSkip::lyrics, {B::skip, B::cancel}},
        {JobPhase::exporting, true, true, {}, {B::cancel}},
        {JobPhase::analyzing, false, false, {}, {B::cancel}},
    };
    // Each row builds a fresh project, setting only the phase and the presence of the master grant
    // and of one frame.
    for (const Case& c : cases) {
        QuillmarkProject project;
        project.phase = c.phase;
        if (c.master)
            project.sourceBookmark = grant;
        if (c.assets)
            project.frames.emplace_back();
        // The phase is printed as its integer value, because the enum has no stream operator here.
        EXPECT_EQ(jobButtons(project, c.skip), c.buttons) << static_cast<int>(c.phase);
    }
}

} // namespace
} // namespace quillmark
