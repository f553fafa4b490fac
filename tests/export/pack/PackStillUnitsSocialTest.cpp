/*
 * Tests the social-size units of the still pass. socialSizeFolder makes or reuses one folder per
 * social format inside the still library, and refuses a name held by a file or a link that points
 * outside the pack. writeStillSocialSize cuts a still around its subject to the format's exact
 * size, writes it into that folder under the still file's name in the pack's still format, and
 * adds a file and a manifest record. The subject is found on the first format and stored in
 * still.subject, and later formats reuse it. A failed write leaves the folder with no file, and an
 * item already at the name is never replaced.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <QPainter>
#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "export/pack/PackStillPass.h"
#include "export/pack/PackStillUnitsFixture.h"
#include "platform/foundation/AtomicFile.h"
#include "stills/pictures/StillCrop.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace MediaExporter;

class PackStillUnitsSocial : public test::PackStillUnitsFixture, public ::testing::Test {};

TEST_F(PackStillUnitsSocial, FormatFoldersAreMadeOnceAndOnlyRealFoldersServe) {
    const fs::path feed = socialSizeFolder(run, SocialFormat::igFeed);
    // The folder name uses the multiplication sign, not the letter x.
    EXPECT_EQ(feed, run.folder(PackFolder::stills) / "IG-Feed-1080\u00d71080");
    EXPECT_TRUE(fs::is_directory(feed));
    std::ofstream(feed / "earlier.jpg") << "kept";
    // A second call returns the same folder and leaves what is already in it.
    EXPECT_EQ(socialSizeFolder(run, SocialFormat::igFeed), feed);
    EXPECT_TRUE(fs::exists(feed / "earlier.jpg"));

    // A file, or a link that would lead out of the pack, at a format's name ends the export.
    std::ofstream(run.folder(PackFolder::stills) / fileStem(SocialFormat::igPortrait)) << "in the way";
    // A regular file sitting at the format's name is refused.
    EXPECT_THROW(socialSizeFolder(run, SocialFormat::igPortrait), FileOperationError);
    fs::create_directory(root.path() / "outside");
    // A link to a folder outside the pack, placed at the format's name, is refused as well.
    fs::create_directory_symlink(root.path() / "outside",
                                 run.folder(PackFolder::stills) / fileStem(SocialFormat::igStory));
    EXPECT_THROW(socialSizeFolder(run, SocialFormat::igStory), FileOperationError);
    // Under a library path that runs through a file, nothing can be made.
    run.folders[PackFolder::stills] = feed / "earlier.jpg" / "nested";
    EXPECT_THROW(socialSizeFolder(run, SocialFormat::tiktok), FileOperationError);
}

TEST_F(PackStillUnitsSocial, EachFormatIsCutAroundTheSubjectToItsExactSize) {
    struct Case {
        SocialFormat format;
        StillFormat stillFormat;
        const char* folder;
        const char* kind;
        const char* reason;
        Decoded written;
    };
    // Each format's folder name, manifest kind and reason, with the format and size the written
    // file must decode as.
    const Case cases[] = {
        {SocialFormat::igFeed,
         StillFormat::jpeg,
         "IG-Feed-1080\u00d71080",
         "social_ig-feed",
         "IG Feed 1080\u00d71080",
         {"jpeg", QSize(1080, 1080)}},
        {SocialFormat::igPortrait,
         StillFormat::png,
         "IG-Portrait-1080\u00d71350",
         "social_ig-portrait",
         "IG Portrait 1080\u00d71350",
         {"png", QSize(1080, 1350)}},
        {SocialFormat::tiktok,
         StillFormat::jpeg,
         "TikTok-Reels-Shorts-1080\u00d71920",
         "social_tiktok-reels-shorts",
         "TikTok / Reels / Shorts 1080\u00d71920",
         {"jpeg", QSize(1080, 1920)}},
        {SocialFormat::ytBanner,
         StillFormat::jpeg,
         "YouTube-Header-2560\u00d71440",
         "social_youtube-header",
         "YouTube Header 2560\u00d71440",
         {"jpeg", QSize(2560, 1440)}},
    };
    // A smaller still is scaled up to the format's full size.
    const PackStill still = writtenStill(solid(1280, 720, Qt::darkCyan), false);
    // The lists are cleared on each pass so that the checks see only this format's file and
    // record.
    for (const Case& c : cases) {
        run.files.clear();
        run.records.clear();
        // The encoding follows the pack's still format, so the portrait case is written as PNG.
        run.options.stillFormat = c.stillFormat;
        const fs::path folder = socialSizeFolder(run, c.format);

        writeStillSocialSize(run, still, c.format, folder);

        // The file keeps the still's .jpg name even when the content is PNG, which is why
        // decoded() reads the format from the bytes.
        const fs::path file = folder / still.stillFile.filename();
        EXPECT_EQ(run.files, std::vector{file}) << c.folder;
        EXPECT_EQ(decoded(file), c.written) << c.folder;
        ASSERT_EQ(run.records.size(), 1u);
        EXPECT_EQ(run.records[0], recordOf(still, c.kind,
                                           std::string("02_Social_Library/") + c.folder + "/" +
                                               still.stillFile.filename().string(),
                                           c.reason));
    }
    // Neither unit counts or reports progress.
    EXPECT_EQ(run.done, 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(PackStillUnitsSocial, TheSubjectIsFoundOnceForAllOfAStillsFormats) {
    // Left half red, right half blue, no faces or bars: the subject is the whole picture.
    QImage picture = solid(1600, 800, Qt::blue);
    // Paints the left 800×800 red, leaving the right half blue.
    QPainter(&picture).fillRect(0, 0, 800, 800, Qt::red);
    PackStill still = writtenStill(picture, false);
    const fs::path feed = socialSizeFolder(run, SocialFormat::igFeed);
    writeStillSocialSize(run, still, SocialFormat::igFeed, feed);
    // The first format stores the subject it found on the still itself.
    ASSERT_TRUE(still.subject);
    EXPECT_EQ(*still.subject, StillPixels::pictureSubject(picture));

    // A later format cuts around the subject already found, not a new search.
    still.subject = StillPixels::PictureSubject{QRectF(0, 0, 800, 800), QRectF(0, 0, 800, 800)};
    const fs::path portrait = socialSizeFolder(run, SocialFormat::igPortrait);
    writeStillSocialSize(run, still, SocialFormat::igPortrait, portrait);
    const QImage cut(QString::fromStdString((portrait / still.stillFile.filename()).string()));
    EXPECT_GT(qRed(cut.pixel(cut.width() - 5, cut.height() / 2)), 200);
    EXPECT_LT(qBlue(cut.pixel(cut.width() - 5, cut.height() / 2)), 60);
}

TEST_F(PackStillUnitsSocial, AStillNameAsLongAsANameCanBeIsWrittenToo) {
    PackStill still = writtenStill(solid(640, 360, Qt::red), false);
    // 251 characters plus ".jpg" makes a 255-character name, the usual limit for a file name.
    still.stillFile = still.stillFile.parent_path() / (std::string(251, 'n') + ".jpg");
    const fs::path folder = socialSizeFolder(run, SocialFormat::igFeed);
    writeStillSocialSize(run, still, SocialFormat::igFeed, folder);
    EXPECT_EQ(namesIn(folder), std::vector{still.stillFile.filename().string()});
}

TEST_F(PackStillUnitsSocial, AFailedSizeLeavesItsFolderAndNoFile) {
    const PackStill still = writtenStill(solid(1280, 720, Qt::red), false);
    const fs::path folder = socialSizeFolder(run, SocialFormat::igFeed);
    // Every write half-writes and then throws.
    run.entry.writeImage = halfWriteThenFail;
    EXPECT_THROW(writeStillSocialSize(run, still, SocialFormat::igFeed, folder), MediaExporterError);
    EXPECT_TRUE(fs::is_directory(folder));
    // The folder survives, but the half-written file does not.
    EXPECT_TRUE(namesIn(folder).empty());
    EXPECT_TRUE(run.files.empty());
    EXPECT_TRUE(run.records.empty());

    // An item already at the name is never replaced.
    run.entry = PackExportEntryPoints{};
    // A folder already holds the still's file name in the format folder.
    fs::create_directory(folder / still.stillFile.filename());
    EXPECT_THROW(writeStillSocialSize(run, still, SocialFormat::igFeed, folder), FileOperationError);
    // The folder in the way is still there and unchanged.
    EXPECT_EQ(namesIn(folder), std::vector{still.stillFile.filename().string()});
    EXPECT_TRUE(run.files.empty());
}

} // namespace
} // namespace quillmark
