// The sidebar's pure rules: the lines of a row and the entries of a row's
// context menu.

#include <gtest/gtest.h>

#include "ui/shell/ProjectRowLines.h"
#include "ui/shell/ProjectRowMenuRules.h"

namespace quillmark {
namespace {

// Only preset, artist and song are set; every other field keeps its default.
QuillmarkProject project(PackPreset preset, std::string artist, std::string song) {
    QuillmarkProject made;
    made.preset = preset;
    made.artist = std::move(artist);
    made.song = std::move(song);
    return made;
}

TEST(SidebarRowLines, PlaceholdersFollowThePresetAndTheStatusLineMovesDownBesideASong) {
    struct Case {
        const char* name;
        QuillmarkProject project;
        ProjectRowLines lines;
    };
    // The bool is true only in the cases where an artist is named. Without a song, the second line
    // holds the placeholder or status and the third is empty. A song takes the second line and
    // pushes the status to the third, as in "Night Drive" over "No master". For weddings, the song
    // field is shown as the venue.
    const Case cases[] = {
        {"wedding, nothing named",
         project(PackPreset::wedding, "", ""),
         {"Couple", false, "Venue", std::nullopt}},
        {"music, nothing named",
         project(PackPreset::full, "", ""),
         {"Untitled", false, "No master", std::nullopt}},
        {"press kit with artist",
         project(PackPreset::press, "Nova Lane", ""),
         {"Nova Lane", true, "No master", {}}},
        {"song shown",
         project(PackPreset::social, "", "Night Drive"),
         {"Untitled", false, "Night Drive", "No master"}},
        {"wedding with couple and venue",
         project(PackPreset::wedding, "Ana & Tom", "Villa Rosa"),
         {"Ana & Tom", true, "Villa Rosa", "No master"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(projectRowLines(c.project), c.lines);
    }
}

TEST(SidebarRowLines, TheStatusLineFollowsTheJobPhase) {
    // The phase text "Analyzing" replaces "No master" on whichever line the status occupies.
    // Clearing the song moves it up from the third line to the second.
    QuillmarkProject analysing = project(PackPreset::full, "Nova Lane", "Night Drive");
    analysing.phase = JobPhase::analyzing;
    EXPECT_EQ(projectRowLines(analysing).third, "Analyzing");
    analysing.song.clear();
    EXPECT_EQ(projectRowLines(analysing).second, "Analyzing");
}

std::vector<std::string> titles(const std::vector<ProjectMenuEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries)
        out.push_back(entry.title);
    return out;
}

TEST(SidebarMenuRules, EntriesInOrderWithOneClipEntryPerExtraClip) {
    QuillmarkProject plain;
    // A plain project gets ten entries, and the divider is the entry with an empty title.
    EXPECT_EQ(titles(projectMenuEntries(plain)),
              (std::vector<std::string>{"Reveal Master", "Reveal Song", "Reveal Stills Folder",
                                        "Choose Project Cache\u2026", "Reveal Cache", "Reveal Vocals",
                                        "Reveal Instrumental", "Reveal Export Folder", "", "Delete"}));

    QuillmarkProject withClips;
    // Two clips make twelve entries. Their entries go just before "Reveal Export Folder", each
    // carrying its clip's position (0 and 1), and the names are shown in curly quotes.
    withClips.extraClipNames = {"B-roll 1.mov", "Drone.mp4"};
    const auto entries = projectMenuEntries(withClips);
    // ASSERT stops the test here if the count differs, before entries[7] to entries[11] are read.
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[7], (ProjectMenuEntry{ProjectMenuAction::revealClip,
                                            "Reveal Clip \u201CB-roll 1.mov\u201D", true, false, 0}));
    EXPECT_EQ(entries[8], (ProjectMenuEntry{ProjectMenuAction::revealClip,
                                            "Reveal Clip \u201CDrone.mp4\u201D", true, false, 1}));
    EXPECT_EQ(entries[9].action, ProjectMenuAction::revealExportFolder);
    EXPECT_EQ(entries[10].action, ProjectMenuAction::divider);
    EXPECT_EQ(entries[11], (ProjectMenuEntry{ProjectMenuAction::deleteProject, "Delete", true, true}));

    // Only the cache choice, the clips and Delete move the selection first.
    std::vector<ProjectMenuAction> selecting;
    for (const auto& entry : entries)
        if (entry.selectsFirst)
            selecting.push_back(entry.action);
    // The order of this list follows the menu order, so both clip entries appear, in place.
    EXPECT_EQ(selecting, (std::vector<ProjectMenuAction>{
                             ProjectMenuAction::chooseProjectCache, ProjectMenuAction::revealClip,
                             ProjectMenuAction::revealClip, ProjectMenuAction::deleteProject}));
}

} // namespace
} // namespace quillmark
