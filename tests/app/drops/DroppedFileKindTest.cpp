/*
 * Tests how a dropped path is classified. A directory counts as a folder, and a known extension in
 * any letter case decides video or song. Other extensions fall back on a content-type lookup, and
 * files without an extension are judged by their content.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/drops/DroppedFileKind.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class DroppedFileKindTest : public test::TempHomeTest {};

TEST_F(DroppedFileKindTest, ExtensionsWinThenContentTypesDecide) {
    // A folder named like a video shows that the directory test runs before the extension test.
    const fs::path folder = temp.home() / "Take.mp4";
    fs::create_directories(folder);
    test::writeTextFile(temp.home() / "notes.pdf", "%PDF-1.4\n");
    struct Case {
        fs::path url;
        DroppedFileKind expected;
    };
    // The /nowhere paths don't exist, so these cases are decided without reading any file.
    const std::vector<Case> cases{
        {folder, DroppedFileKind::folder}, // the folder test comes first
        {"/nowhere/clip.MKV", DroppedFileKind::video},
        {"/nowhere/clip.webm", DroppedFileKind::video},
        {"/nowhere/track.M4B", DroppedFileKind::song},
        {"/nowhere/take. MOV", DroppedFileKind::video},
        {"/nowhere/song.opus", DroppedFileKind::song}, // known only to the type database
        {"/nowhere/movie.ogv", DroppedFileKind::video},
        {temp.home() / "notes.pdf", DroppedFileKind::unsupported},
        {"/nowhere/noextension", DroppedFileKind::unsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyDroppedURL(c.url), c.expected) << c.url;
}

TEST_F(DroppedFileKindTest, ExtensionsAreLowerCaseAndMayFollowABlank) {
    EXPECT_EQ(droppedFileExtension("/a/b.MP4"), "mp4");
    // A blank after the dot is dropped, so ". Mov" gives "mov".
    EXPECT_EQ(droppedFileExtension("/a/b. Mov"), "mov");
    EXPECT_EQ(droppedFileExtension("/a/noextension"), "");
    // A trailing dot counts as no extension.
    EXPECT_EQ(droppedFileExtension("/a/trailing."), "");
    EXPECT_EQ(droppedContentType("/nowhere/noextension"), std::nullopt);
    // Only the "audio/" prefix of the content type is required.
    EXPECT_EQ(droppedContentType("/nowhere/a.wav").value_or("").rfind("audio/", 0), 0u);
}

TEST_F(DroppedFileKindTest, FilesWithoutExtensionAreReadByTheirContent) {
    // ffmpeg makes the files; renaming them afterwards removes the extensions, so only their
    // content can decide.
    QM_REQUIRE_FFMPEG();
    const fs::path movie = test::makeMedia(temp.home(), "movie.mp4", test::testPicture(0.5));
    const fs::path sound = test::makeMedia(temp.home(), "sound.wav", test::testTone(0.5));
    fs::rename(movie, temp.home() / "movie");
    fs::rename(sound, temp.home() / "sound");
    EXPECT_EQ(classifyDroppedURL(temp.home() / "movie"), DroppedFileKind::video);
    EXPECT_EQ(classifyDroppedURL(temp.home() / "sound"), DroppedFileKind::song);
}

} // namespace
} // namespace quillmark
