/*
 * Tests projectFiles, which turns a project and two optional stem paths into nine rows, each with
 * a title, a detail text, a presence flag, a reveal kind and a reveal path. The cases go from an
 * empty project, to a project that has made everything, to edge cases: the song falling back to
 * the master, stills without a first picture, clips without files, and one stem missing.
 * expectShown checks only detail and presence, row by row, and labels each failure with the row's
 * title.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/QuillmarkProject.h"
#include "ui/player/AudioInventory.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using Reveal = ProjectFileReveal;

// One expected row: the detail text and whether the file counts as present.
struct Shown {
    std::string detail;
    bool isPresent;
};

void expectShown(const std::vector<ProjectFileRow>& rows, const std::vector<Shown>& expected) {
    // ASSERT rather than EXPECT, so that a size mismatch ends the check before the loop indexes
    // past the shorter vector.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].detail, expected[index].detail) << rows[index].title;
        EXPECT_EQ(rows[index].isPresent, expected[index].isPresent) << rows[index].title;
    }
}

TEST(AudioInventoryTest, AnEmptyProjectListsTheNineFilesInOrderWithOnlyTheCacheToReveal) {
    // With an empty project and no stem paths, the project cache is the only present row, and it
    // reads "App cache".
    const std::vector<ProjectFileRow> rows = projectFiles(QuillmarkProject{}, std::nullopt, std::nullopt);
    std::vector<std::string> titles;
    std::vector<Reveal> reveals;
    for (const ProjectFileRow& row : rows) {
        titles.push_back(row.title);
        reveals.push_back(row.reveal);
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Master", "Song", "Vocals", "Instrumental", "Stills cache",
                                        "Preview clips", "Last pack", "Export folder", "Project cache"}));
    EXPECT_EQ(reveals, (std::vector<Reveal>{Reveal::master, Reveal::song, Reveal::vocals,
                                            Reveal::instrumental, Reveal::stills, Reveal::previewClip,
                                            Reveal::lastPack, Reveal::exportFolder, Reveal::projectCache}));
    expectShown(rows, {{"No master", false},
                       {"No song file", false},
                       {"Not split yet", false},
                       {"Not split yet", false},
                       {"No stills", false},
                       {"No clips", false},
                       {"No pack exported", false},
                       {"No destination", false},
                       {"App cache", true}});
}

// There is no audio bookmark, so the song row falls back to the master's "wedding.mov". The stills
// row counts all 42 frames because the first one has a thumbnail. The clips row counts all three
// motions although only two have files. The export, destination and cache rows read the last
// export folder path, the output name and the cache name.
TEST(AudioInventoryTest, ARunProjectShowsWhatItMadeAndTheSongFallsBackToTheMaster) {
    QuillmarkProject project;
    project.sourceBookmark = std::vector<std::uint8_t>{1};
    project.sourceDisplayName = "wedding.mov";
    project.frames.resize(42);
    project.frames.front().thumbnailPath = "/cache/still-0.jpg";
    project.motions.resize(3);
    project.motions[1].filePath = "/cache/clip-1.mp4";
    project.motions[2].filePath = "/cache/clip-2.mp4";
    project.lastExportFolderPath = "/exports/Ada — Vows";
    project.outputBookmark = std::vector<std::uint8_t>{2};
    project.outputDisplayName = "Exports";
    project.cacheDisplayName = "Fast disk";
    const std::vector<ProjectFileRow> rows =
        projectFiles(project, fs::path("/stems/vocals.wav"), fs::path("/stems/instrumental.wav"));
    expectShown(rows, {{"wedding.mov", true},
                       {"wedding.mov", true},
                       {"vocals.wav", true},
                       {"instrumental.wav", true},
                       {"42 stills", true},
                       {"3 clips", true},
                       {"/exports/Ada — Vows", true},
                       {"Exports", true},
                       {"Fast disk", true}});
    // Motion 0 has no file, so the reveal path is motion 1's.
    EXPECT_EQ(rows[5].revealPath, "/cache/clip-1.mp4") << "the first motion with a file";
}

TEST(AudioInventoryTest, EdgesOfTheSongStillsClipsAndStems) {
    // A song-only project: the song's own name, no master.
    QuillmarkProject song;
    song.audioBookmark = std::vector<std::uint8_t>{1};
    song.audioDisplayName = "first-dance.wav";
    song.sourceDisplayName = "ignored.mov";
    // sourceDisplayName is set without a source bookmark, so the master row shows the name but is
    // not present. The vocals path is nullopt, while the instrumental path is given.
    std::vector<ProjectFileRow> rows = projectFiles(song, std::nullopt, fs::path("/stems/instrumental.wav"));
    EXPECT_EQ(rows[0].detail, "ignored.mov") << "the name reads even without a grant";
    EXPECT_FALSE(rows[0].isPresent);
    EXPECT_EQ(rows[1].detail, "first-dance.wav");
    EXPECT_TRUE(rows[1].isPresent);
    EXPECT_EQ(rows[2].detail, "Not split yet") << "one stem gone, the other found";
    EXPECT_TRUE(rows[3].isPresent);

    // Stills whose first one has no picture read as none, whatever follows;
    // clips without files read as none, however many there are.
    QuillmarkProject unmade;
    // Of five frames only index 1 has a thumbnail, and none of the four motions has a file. Both
    // rows therefore read as none, and the clips row gets an empty reveal path.
    unmade.frames.resize(5);
    unmade.frames[1].thumbnailPath = "/cache/still-1.jpg";
    unmade.motions.resize(4);
    rows = projectFiles(unmade, std::nullopt, std::nullopt);
    EXPECT_EQ(rows[4].detail, "No stills");
    EXPECT_FALSE(rows[4].isPresent);
    EXPECT_EQ(rows[5].detail, "No clips");
    EXPECT_FALSE(rows[5].isPresent);
    EXPECT_EQ(rows[5].revealPath, "");
}

} // namespace
} // namespace quillmark
