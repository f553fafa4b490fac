/*
 * Unit tests for the naming and file helpers behind downloads. They cover slugs, clip, vertical
 * and still file names, and the summary sentence. They also cover free-name choice for files and
 * folders, copies that replace without loss, and the SubRip, lyric and timeline texts. Every test
 * works on plain values or a temporary directory, with no app model.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "analysis/audio/SubtitleWriters.h"
#include "app/actions/DownloadDocuments.h"
#include "app/actions/DownloadNames.h"
#include "app/actions/FileCopies.h"
#include "platform/foundation/AtomicFile.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Writes in binary mode so the contents read back exactly.
void touch(const fs::path& path, const std::string& text = "x") {
    std::ofstream(path, std::ios::binary) << text;
}

std::string contents(const fs::path& path) {
    return readFileContents(path);
}

// Fixes the source at 1920x1080, the size that still names turn into a pixel suffix.
QuillmarkProject project(std::string artist, std::string song = {}) {
    QuillmarkProject made;
    made.artist = std::move(artist);
    made.song = std::move(song);
    made.sourceWidth = 1920;
    made.sourceHeight = 1080;
    return made;
}

TEST(DownloadSlug, FoldsTextIntoLowerCaseWords) {
    // Accents fold to plain letters, and runs of punctuation, spaces or underscores become one
    // hyphen. Non-Latin letters are kept. Text with no letters or digits falls back to
    // "quillmark".
    const std::pair<const char*, const char*> cases[] = {
        {"Café Nuit & The Band!", "cafe-nuit-the-band"},
        {"!!! ??", "quillmark"},
        {"", "quillmark"},
        {"Ève_Noël -- Live", "eve-noel-live"},
        {"Neon Rivers", "neon-rivers"},
        {"東京 2024", "東京-2024"},
    };
    for (const auto& [text, slug] : cases)
        EXPECT_EQ(downloadSlug(text), slug) << text;
}

TEST(DownloadSlug, UntitledProjectNamesItsFilesAfterTheTitle) {
    const QuillmarkProject untitled = project("");
    // An empty artist gives a base name that slugs to untitled-project, and clip names start from
    // it.
    EXPECT_EQ(downloadSlug(downloadBaseName(untitled)), "untitled-project");
    EXPECT_EQ(downloadClipName(untitled, 0, 0), "untitled-project-clip-001-00-00.mp4");
}

TEST(DownloadNames, ClipAndVerticalNames) {
    const QuillmarkProject rivers = project("Neon Rivers");
    // The zero-based index prints one-based in three digits, and the start is rounded to whole
    // seconds. So 65 gives 01-05, 75.4 gives 01-15, and 59.6 rounds to 60, which gives 01-00.
    EXPECT_EQ(downloadClipName(rivers, 65, 3), "neon-rivers-clip-004-01-05.mp4");
    EXPECT_EQ(downloadClipName(rivers, 75.4, 9), "neon-rivers-clip-010-01-15.mp4");
    EXPECT_EQ(downloadClipName(rivers, 59.6, 0), "neon-rivers-clip-001-01-00.mp4");

    SocialVersion version;
    version.captionStyle = CaptionStyle::karaoke;
    version.look = SocialLook::film;
    version.framing = SocialFraming::closeup;
    // The index prints one-based in two digits, and closeup is spelled close-up.
    EXPECT_EQ(verticalFileName(rivers, version, 2), "neon-rivers-vertical-03-karaoke-film-close-up.mp4");
    EXPECT_EQ(verticalFileName(rivers, version, 9), "neon-rivers-vertical-10-karaoke-film-close-up.mp4");
}

TEST(DownloadNames, StillNames) {
    const QuillmarkProject rivers = project("Neon Rivers");
    CandidateFrame hero;
    hero.isHero = true;
    hero.timestamp = 65;
    // The prefix comes first. Index 1 prints as 002 and 65 seconds as 1m05s. An uncropped still
    // reads auto, and lanczos doubles the 1920x1080 source to 3840x2160.
    EXPECT_EQ(downloadStillName(rivers, hero, 1, false, StillUpscale::lanczos, "proof-", std::nullopt),
              "proof-neon-rivers-hero-002-1m05s-auto-lanczos-3840x2160.jpg");
    CandidateFrame still;
    still.timestamp = 3725;
    still.cropMode = FrameCropMode::square;
    // With true the extension is png. The square crop reads 1x1, 3725 seconds reads 1h02m05s, and
    // the given crop size replaces the source size.
    EXPECT_EQ(downloadStillName(rivers, still, 0, true, StillUpscale::original, "", FrameCropSize{640, 640}),
              "neon-rivers-still-001-1h02m05s-1x1-original-640x640.png");
    QuillmarkProject unsized = rivers;
    unsized.sourceWidth = 0;
    // A zero source width drops the pixel-size suffix entirely.
    EXPECT_EQ(downloadStillName(unsized, still, 0, false, StillUpscale::original, "", std::nullopt),
              "neon-rivers-still-001-1h02m05s-1x1-original.jpg");
}

TEST(DownloadNames, SummaryHasASingularForOneFile) {
    EXPECT_EQ(downloadSummary(1, "a-desk-2025-03-07"), "Downloaded 1 file to a-desk-2025-03-07.");
    EXPECT_EQ(downloadSummary(5, "a-desk-2025-03-07"), "Downloaded 5 files to a-desk-2025-03-07.");
    // Only a count of one takes the singular; zero reads "0 files".
    EXPECT_EQ(downloadSummary(0, "f"), "Downloaded 0 files to f.");
}

TEST(UniqueNames, FilesAndFoldersTakeTheFirstFreeNumber) {
    test::TempDir dir;
    const fs::path root = dir.path();
    EXPECT_EQ(uniqueFileURL("proof-x.jpg", root), root / "proof-x.jpg");
    touch(root / "proof-x.jpg");
    // The number goes before the extension and starts at 2; a name without an extension gets it at
    // the end.
    EXPECT_EQ(uniqueFileURL("proof-x.jpg", root), root / "proof-x-2.jpg");
    touch(root / "proof-x-2.jpg");
    EXPECT_EQ(uniqueFileURL("proof-x.jpg", root), root / "proof-x-3.jpg");
    touch(root / "notes");
    EXPECT_EQ(uniqueFileURL("notes", root), root / "notes-2");

    EXPECT_EQ(uniqueFolderURL("moonrise-videos", root), root / "moonrise-videos");
    fs::create_directory(root / "moonrise-videos");
    EXPECT_EQ(uniqueFolderURL("moonrise-videos", root), root / "moonrise-videos-2");
    // A file holds a name as much as a folder does.
    touch(root / "moonrise-videos-2");
    EXPECT_EQ(uniqueFolderURL("moonrise-videos", root), root / "moonrise-videos-3");
}

TEST(UniqueNames, CreatingAFolderNeverReusesOne) {
    test::TempDir dir;
    // Each call creates the folder it returns, so the next call moves on. The file at a-desk-3
    // pushes the third folder to a-desk-4.
    const fs::path first = createUniqueFolder("a-desk", dir.path());
    const fs::path second = createUniqueFolder("a-desk", dir.path());
    touch(dir.path() / "a-desk-3");
    const fs::path third = createUniqueFolder("a-desk", dir.path());
    EXPECT_EQ(first, dir.path() / "a-desk");
    EXPECT_EQ(second, dir.path() / "a-desk-2");
    EXPECT_EQ(third, dir.path() / "a-desk-4");
    EXPECT_TRUE(fs::is_directory(third));

    touch(dir.path() / "file");
    // A parent that is a file, not a folder, raises FileOperationError.
    EXPECT_THROW(createUniqueFolder("a", dir.path() / "file"), FileOperationError);
}

TEST(FileCopies, CopiesIntoFreeNamesAndReplacesWithoutLosingTheOldFile) {
    test::TempDir dir;
    const fs::path source = dir.path() / "vocals.wav";
    touch(source, "new");
    fs::create_directory(dir.path() / "out");
    // copyFile returns the path it wrote; a second copy under the same name takes -2.
    EXPECT_EQ(copyFile(source, "a-vocals.wav", dir.path() / "out"), dir.path() / "out" / "a-vocals.wav");
    EXPECT_EQ(copyFile(source, "a-vocals.wav", dir.path() / "out"), dir.path() / "out" / "a-vocals-2.wav");

    const fs::path kept = dir.path() / "kept.mp4";
    touch(kept, "old");
    // A failed replace leaves the existing target as it was.
    EXPECT_THROW(copyItemReplacing(dir.path() / "missing.mp4", kept), FileOperationError);
    EXPECT_EQ(contents(kept), "old");
    copyItemReplacing(source, kept);
    EXPECT_EQ(contents(kept), "new");
    // Onto itself, through another spelling of the path: untouched.
    copyItemReplacing(dir.path() / "out" / ".." / "kept.mp4", kept);
    EXPECT_EQ(contents(kept), "new");
    // Missing parent folders of the target are created.
    copyItemReplacing(source, dir.path() / "deep" / "er" / "clip.mp4");
    EXPECT_EQ(contents(dir.path() / "deep" / "er" / "clip.mp4"), "new");
    // No scratch file is left behind by a failure or a success.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

TEST(DownloadDocuments, SubRipCuesAndLyricLines) {
    TranscriptSegment first{.start = 1, .duration = 2, .text = "Hello"};
    TranscriptSegment second{.start = 65.25, .duration = 1.75, .text = "Hold on"};
    // Cues number from 1. Start 65.25 prints as 00:01:05,250, and the end, 65.25 plus 1.75, is
    // 00:01:07,000.
    EXPECT_EQ(subRipCues({first, second})[1], "2\n00:01:05,250 --> 00:01:07,000\nHold on");
    TranscriptSegment late{.start = 3725.5, .duration = 2, .text = "late"};
    EXPECT_EQ(subRipCues({late})[0], "1\n01:02:05,500 --> 01:02:07,500\nlate");
    // Cues are joined by a blank line, and the document ends with one newline.
    EXPECT_EQ(srtDocument({first, second}),
              "1\n00:00:01,000 --> 00:00:03,000\nHello\n\n2\n00:01:05,250 --> 00:01:07,000\nHold on\n");
    EXPECT_EQ(downloadLyricLinesText({first, second}), "Hello\nHold on\n");
}

TEST(DownloadDocuments, TimelineRows) {
    ActionBeat performance;
    performance.start = 5.2;
    performance.duration = 3.2;
    performance.action = VisualAction::performance;
    performance.linkedFrameIDs = {Uuid::random(), Uuid::random(), Uuid::random()};
    performance.linkedMotionIDs = {Uuid::random()};
    ActionBeat sung = performance;
    sung.action = VisualAction::faceCloseup;
    sung.transcript = "la\tla";
    sung.linkedFrameIDs.clear();
    // A row is the start and end joined by an en dash, the action's label, the transcript or an em
    // dash when there is none, and the counts. The end here is 5.2 plus 3.2, which is 8.40. A tab
    // inside the transcript is written as it stands, and the counts take no singular form.
    const std::pair<ActionBeat, const char*> cases[] = {
        {performance, "00:05.20\u201300:08.40\tPerformance\t\u2014\t3 stills\t1 clips"},
        {sung, "00:05.20\u201300:08.40\tFace close-up\tla\tla\t0 stills\t1 clips"},
    };
    for (const auto& [beat, row] : cases)
        EXPECT_EQ(timelineRow(beat), row);
    // Each row is followed by a newline, the last one included.
    EXPECT_EQ(timelineText({performance, sung}),
              std::string(cases[0].second) + "\n" + cases[1].second + "\n");
}

} // namespace
} // namespace quillmark
