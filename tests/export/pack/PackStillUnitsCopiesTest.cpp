/*
 * Tests the copies the still pass adds after a still is written: `writeCreativeVersion`, which
 * re-encodes a frame's creative upscale, and `writeHeroSocialCopy`, which copies a hero still into
 * the social library. Both append to the shared `run.files` and `run.records`, send no progress
 * reports and refuse to replace anything already at their target. Stills come from the fixture's
 * `writtenStill`, whose second argument marks a hero (written to the heroes folder) and whose
 * third is an index that names render as one-based, three digits (6 gives "007", the default gives
 * "001").
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "export/pack/PackStillPass.h"
#include "export/pack/PackStillUnitsFixture.h"
#include "platform/foundation/AtomicFile.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace MediaExporter;

class PackStillUnitsCopies : public test::PackStillUnitsFixture, public ::testing::Test {
  protected:
    // A creative upscale saved as a PNG beside the project, as the upscaler leaves it.
    fs::path creativeFile(const QImage& picture, const std::string& name = "creative.png") {
        const fs::path file = root.path() / name;
        picture.save(QString::fromStdString(file.string()), "png");
        return file;
    }
};

TEST_F(PackStillUnitsCopies, AStillWithoutAReadableCreativeFileGetsNothing) {
    const fs::path notAPicture = root.path() / "creative.png";
    std::ofstream(notAPicture) << "not a picture";
    const fs::path readable = creativeFile(solid(320, 180, Qt::green), "readable.png");
    struct Case {
        const char* name;
        std::string rescuedPath;
        bool rescuedPicture;
    };
    // No path, a deleted file or an undecodable file yields no creative version. So does a still
    // already flagged as the creative picture.
    for (const Case& c : {Case{"no creative upscale", "", false},
                          Case{"its file was deleted", (root.path() / "gone.png").string(), false},
                          Case{"its file is not a picture", notAPicture.string(), false},
                          Case{"the still file already is the creative picture", readable.string(), true}}) {
        PackStill still = writtenStill(solid(640, 360, Qt::red), false);
        still.frame.rescuedPath = c.rescuedPath;
        still.rescuedPicture = c.rescuedPicture;
        EXPECT_FALSE(writeCreativeVersion(run, still)) << c.name;
        EXPECT_TRUE(run.files.empty()) << c.name;
        EXPECT_TRUE(run.records.empty()) << c.name;
        // Only the still itself remains in the library folder.
        EXPECT_EQ(namesIn(run.folder(PackFolder::stills)), std::vector{still.stillFile.filename().string()})
            << c.name;
        // The still is removed so the next case again starts with one file.
        fs::remove(still.stillFile);
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(run.done, 0);
}

TEST_F(PackStillUnitsCopies, AHeroCreativeVersionIsReencodedAtItsOwnSizeAndCopiedIntoTheLibrary) {
    run.project.artist = "The Original Band";
    PackStill still = writtenStill(solid(1280, 720, Qt::red), true, 6);
    still.frame.rescuedPath = creativeFile(solid(300, 170, Qt::green)).string();

    ASSERT_TRUE(writeCreativeVersion(run, still));

    // Every "-original-" goes, the artist's word included; the creative size, not the still's.
    const std::string name = "the-band-creative-007-1m05s-auto-300x170.jpg";
    const fs::path inHeroes = run.folder(PackFolder::heroes) / name;
    const fs::path inLibrary = run.folder(PackFolder::stills) / name;
    // A hero's creative version goes to the heroes folder and then, byte for byte, into the
    // library. Only one record is made, and it points at the heroes copy.
    EXPECT_EQ(run.files, (std::vector{inHeroes, inLibrary}));
    EXPECT_EQ(decoded(inHeroes), (Decoded{"jpeg", QSize(300, 170)}));
    EXPECT_EQ(bytesOf(inLibrary), bytesOf(inHeroes));
    ASSERT_EQ(run.records.size(), 1u);
    EXPECT_EQ(run.records[0],
              recordOf(still, "creative_still", "01_Hero_Selects/" + name, "Creative upscale"));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(run.done, 0);
}

TEST_F(PackStillUnitsCopies, AnotherStillsCreativeVersionLiesBesideItInThePacksFormat) {
    // A PNG pack format gives a PNG-encoded creative file with a `.png` name.
    run.options.stillFormat = StillFormat::png;
    PackStill still = writtenStill(solid(640, 360, Qt::red), false, 1);
    still.frame.rescuedPath = creativeFile(solid(200, 100, Qt::green)).string();

    ASSERT_TRUE(writeCreativeVersion(run, still));

    const fs::path file = run.folder(PackFolder::stills) / "nova-lake-creative-002-1m05s-auto-200x100.png";
    // A still that is not a hero gets only the library file.
    EXPECT_EQ(run.files, std::vector{file});
    EXPECT_EQ(decoded(file), (Decoded{"png", QSize(200, 100)}));
    EXPECT_EQ(run.records.size(), 1u);
}

TEST_F(PackStillUnitsCopies, AFailedCreativeWriteLeavesNoFileAndThrows) {
    PackStill still = writtenStill(solid(640, 360, Qt::red), true);
    still.frame.rescuedPath = creativeFile(solid(200, 100, Qt::green)).string();
    // The injected writer leaves part of a file and then fails.
    run.entry.writeImage = halfWriteThenFail;

    EXPECT_THROW(writeCreativeVersion(run, still), MediaExporterError);

    // The heroes folder holds only the still again: no partial creative file is left, and nothing
    // is recorded.
    EXPECT_EQ(namesIn(run.folder(PackFolder::heroes)), std::vector{still.stillFile.filename().string()});
    EXPECT_TRUE(namesIn(run.folder(PackFolder::stills)).empty());
    EXPECT_TRUE(run.files.empty());
    EXPECT_TRUE(run.records.empty());
}

TEST_F(PackStillUnitsCopies, AHeroIsCopiedByteForByteIntoTheSocialLibrary) {
    PackStill other = writtenStill(solid(640, 360, Qt::blue), false);
    // A non-hero still is not copied at all.
    writeHeroSocialCopy(run, other);
    EXPECT_TRUE(run.files.empty());

    PackStill hero = writtenStill(solid(640, 360, Qt::red), true, 1);
    writeHeroSocialCopy(run, hero);

    const fs::path copy = run.folder(PackFolder::stills) / hero.stillFile.filename();
    EXPECT_EQ(run.files, std::vector{copy});
    EXPECT_EQ(bytesOf(copy), bytesOf(hero.stillFile));
    ASSERT_EQ(run.records.size(), 1u);
    EXPECT_EQ(run.records[0],
              recordOf(hero, "social_still", "02_Social_Library/" + hero.stillFile.filename().string(),
                       "Hero select included in the social library"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(PackStillUnitsCopies, AHeroCopyNeverReplacesWhatHasItsName) {
    // The copy is blocked by a folder at its target, by an earlier file there, or by the library
    // and heroes folders being the same, so that the target is the still itself.
    enum class Blocker { folder, file, sameFolders };
    for (Blocker blocker : {Blocker::folder, Blocker::file, Blocker::sameFolders}) {
        run.files.clear();
        if (blocker == Blocker::sameFolders)
            run.folders[PackFolder::stills] = run.folder(PackFolder::heroes);
        PackStill hero = writtenStill(solid(640, 360, Qt::red), true);
        const fs::path target = run.folder(PackFolder::stills) / hero.stillFile.filename();
        if (blocker == Blocker::folder)
            fs::create_directory(target);
        if (blocker == Blocker::file)
            std::ofstream(target) << "earlier";
        const std::string before = fs::is_regular_file(target) ? bytesOf(target) : "";

        // Each blocker makes the copy throw `FileOperationError`, with nothing recorded.
        EXPECT_THROW(writeHeroSocialCopy(run, hero), FileOperationError) << static_cast<int>(blocker);

        EXPECT_TRUE(run.files.empty());
        EXPECT_TRUE(run.records.empty());
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(bytesOf(target), before);
        }
        // One entry in the folder means neither the blocker was replaced nor a temporary copy left
        // beside it.
        EXPECT_EQ(namesIn(target.parent_path()).size(), 1u) << "no temporary copy is left";
        fs::remove_all(target);
        fs::remove_all(hero.stillFile);
    }
}

// With one folder serving both roles, the creative version is written once with no library
// duplicate. The hero's social copy fails because its target is the still itself.
TEST_F(PackStillUnitsCopies, EqualHeroAndLibraryFoldersCostOnlyTheCopies) {
    run.folders[PackFolder::stills] = run.folder(PackFolder::heroes);
    PackStill hero = writtenStill(solid(640, 360, Qt::red), true);
    hero.frame.rescuedPath = creativeFile(solid(200, 100, Qt::green)).string();

    EXPECT_TRUE(writeCreativeVersion(run, hero));
    EXPECT_THROW(writeHeroSocialCopy(run, hero), FileOperationError);

    const fs::path creative =
        run.folder(PackFolder::heroes) / "nova-lake-creative-001-1m05s-auto-200x100.jpg";
    EXPECT_EQ(run.files, std::vector{creative});
    ASSERT_EQ(run.records.size(), 1u);
    EXPECT_EQ(run.records[0].kind, "creative_still");
    EXPECT_EQ(namesIn(run.folder(PackFolder::heroes)),
              (std::vector{creative.filename().string(), hero.stillFile.filename().string()}));
}

} // namespace
} // namespace quillmark
