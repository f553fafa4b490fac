/*
 * Covers the social format names and the two writers that fill them: cropped stills and vertical
 * clip reframes. The real encoders are swapped out for injected writers, which lets the tests
 * count calls, make a chosen call fail, or only record the sizes asked for. The tests show files
 * written in the order the formats are given, and files written before a failure are left on disk.
 */
#include "export/clips/SocialSizes.h"

#include <QImage>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Each format has a flat file suffix and a subfolder name. The folder name ends in its pixel size,
// with U+00D7 as the times sign.
TEST(SocialSizes, NamesFollowTheTitle) {
    struct Case {
        SocialFormat format;
        const char* suffix;
        const char* folder;
    };
    const Case cases[] = {
        {SocialFormat::igFeed, "ig-feed", "IG-Feed-1080\u00d71080"},
        {SocialFormat::tiktok, "tiktok-reels-shorts", "TikTok-Reels-Shorts-1080\u00d71920"},
        {SocialFormat::ytBanner, "youtube-header", "YouTube-Header-2560\u00d71440"},
        {SocialFormat::spotifyCover, "spotify-profile", "Spotify-Profile-3000\u00d73000"},
        {SocialFormat::liBanner, "linkedin-banner", "LinkedIn-Banner-1584\u00d7396"},
        {SocialFormat::ogCard, "link-card", "Link-Card-1200\u00d7630"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MediaExporter::flatSuffix(c.format), c.suffix);
        EXPECT_EQ(MediaExporter::subfolderName(c.format), c.folder);
    }
}

// Saves with Qt's writers and fails on the `failAt`-th call (0-based).
MediaExporter::StillImageWriter savingWriter(int failAt = -1) {
    // The lambda is mutable, so calls counts across every use of this one writer. The default -1
    // never matches because calls starts at 0, so only a failed Qt save throws then.
    return [calls = 0, failAt](const QImage& picture, const fs::path& to, bool png) mutable {
        if (calls++ == failAt || !picture.save(QString::fromStdString(to.string()), png ? "PNG" : "JPEG"))
            throw MediaExporterError::cannotEncodeImage();
    };
}

// A 400×300 still is turned into a square, a tall and a wide size, so each must be cropped as well
// as scaled.
TEST(SocialSizes, StillsAreCroppedToEachSizeFlatOrInFolders) {
    test::TempDir dir;
    QImage still(400, 300, QImage::Format_RGB32);
    still.fill(Qt::darkCyan);
    const std::vector formats{SocialFormat::igFeed, SocialFormat::tiktok, SocialFormat::liBanner};

    // With both flags false, each size is written as a JPEG straight into the folder, named
    // frame-<suffix>.jpg, in the order of formats.
    const auto flat = MediaExporter::writeSocialSizes(still, formats, false, dir.path() / "flat", "frame",
                                                      false, savingWriter());
    const std::vector<fs::path> expectedFlat{dir.path() / "flat/frame-ig-feed.jpg",
                                             dir.path() / "flat/frame-tiktok-reels-shorts.jpg",
                                             dir.path() / "flat/frame-linkedin-banner.jpg"};
    EXPECT_EQ(flat, expectedFlat);
    // The LinkedIn banner comes out at its full 1584×396 from a far smaller source.
    EXPECT_EQ(QImage(QString::fromStdString(flat[2].string())).size(), QSize(1584, 396));

    // With both flags true, each size goes into its format's subfolder as frame.png.
    const auto nested = MediaExporter::writeSocialSizes(still, formats, true, dir.path() / "nested", "frame",
                                                        true, savingWriter());
    ASSERT_EQ(nested.size(), 3u);
    EXPECT_EQ(nested[1], dir.path() / "nested" / "TikTok-Reels-Shorts-1080\u00d71920" / "frame.png");
    EXPECT_EQ(QImage(QString::fromStdString(nested[1].string())).size(), QSize(1080, 1920));

    const auto failing = dir.path() / "failing";
    // The third save fails, so the call throws after two files are already written.
    EXPECT_THROW(
        MediaExporter::writeSocialSizes(still, formats, false, failing, "frame", false, savingWriter(2)),
        MediaExporterError);
    // Files written before the failure are kept and not rolled back.
    EXPECT_TRUE(fs::exists(failing / "frame-ig-feed.jpg"));
    EXPECT_TRUE(fs::exists(failing / "frame-tiktok-reels-shorts.jpg"));
}

// The reframer hook only records each destination name and the size asked for, so no video is
// decoded.
TEST(SocialSizes, ClipsGoOnlyToTheVerticalFormats) {
    test::TempDir dir;
    std::vector<std::string> asked;
    const MediaExporter::ClipReframer reframe = [&](const fs::path&, const fs::path& to, int width,
                                                    int height, std::stop_token) {
        asked.push_back(fmt::format("{} {}x{}", to.filename().string(), width, height));
    };
    // Of the feed, story and X formats, only the story gets a clip. The others are skipped without
    // calling the reframer.
    const auto written = MediaExporter::writeSocialClipSizes(
        dir.path() / "clip.mp4", {SocialFormat::igFeed, SocialFormat::igStory, SocialFormat::xPost},
        dir.path() / "out", "clip", false, reframe);
    EXPECT_EQ(written, std::vector<fs::path>{dir.path() / "out/clip-ig-story.mp4"});
    EXPECT_EQ(asked, std::vector<std::string>{"clip-ig-story.mp4 1080x1920"});
    // No formats gives an empty list, yet the output folder is still created.
    EXPECT_TRUE(MediaExporter::writeSocialClipSizes(dir.path() / "clip.mp4", {}, dir.path() / "empty", "clip",
                                                    true, reframe)
                    .empty());
    EXPECT_TRUE(fs::is_directory(dir.path() / "empty"));
}

} // namespace
} // namespace quillmark
