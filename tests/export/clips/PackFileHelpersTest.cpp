/*
 * Tests the pack file helpers in MediaExporter: unique names, slugs and time labels, relative
 * paths and fallback notes, still file names, image writing, replacing copies and loading,
 * upscaling, and frame grabs through FrameGenerator with its fallback to a direct decode. Each
 * test that touches disk uses a fresh TempDir, and the frame test needs ffmpeg.
 */
#include "export/clips/PackFileHelpers.h"

#include <QImage>

#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "platform/image/BgraImage.h"
#include "platform/media/ColourMasters.h"
#include "platform/media/HeldPicture.h"
#include "platform/system/grants/Grants.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace MediaExporter;

// A folder named Pack-2 alone does not change the answer, because only an existing entry with the
// bare name forces a suffix.
TEST(PackFileHelpers, UniqueNamesCountFromTwoAfterTheWholeName) {
    test::TempDir folder;
    EXPECT_EQ(uniqueName("Pack", folder.path()), "Pack");
    fs::create_directory(folder.path() / "Pack-2");
    EXPECT_EQ(uniqueName("Pack", folder.path()), "Pack");
    fs::create_directory(folder.path() / "Pack");
    // Pack is taken and Pack-2 is also taken, so the count moves on to 3.
    EXPECT_EQ(uniqueName("Pack", folder.path()), "Pack-3");
    test::writeTextFile(folder.path() / "a.json", "{}");
    // Files count as well as folders, and the suffix goes after the whole name, extension
    // included.
    EXPECT_EQ(uniqueName("a.json", folder.path()), "a.json-2");
}

// Empty text and text with only punctuation both give the default slug. Accents are folded and
// case is lowered, runs of spaces and punctuation become one dash, and dashes are trimmed from the
// ends.
TEST(PackFileHelpers, SlugsAndTimeLabels) {
    const std::pair<std::string, std::string> slugs[] = {
        {"", "quillmark"},
        {"?!…", "quillmark"},
        {"Élan — Night Drive (Live)", "elan-night-drive-live"},
        {"  --Two   Words-- ", "two-words"},
    };
    for (const auto& [text, expected] : slugs)
        EXPECT_EQ(slug(text), expected) << text;

    // Labels read hours-minutes-seconds-milliseconds: 3725.5 s is 1 h 2 min 5 s 500 ms. 59.9999
    // rounds up and carries into the minute, and 360000.25 s shows that hours can run past two
    // digits. Negative, NaN and infinite values become zero.
    const std::pair<double, std::string> labels[] = {
        {3725.5, "01-02-05-500"},     {59.9999, "00-01-00-000"},      {-2, "00-00-00-000"},
        {360000.25, "100-00-00-250"}, {std::nan(""), "00-00-00-000"}, {INFINITY, "00-00-00-000"},
    };
    for (const auto& [seconds, expected] : labels)
        EXPECT_EQ(timeLabel(seconds), expected) << seconds;
}

TEST(PackFileHelpers, RelativePathsAndFallbackNotes) {
    // Paths are normalised before the root is removed, and a trailing slash on the root makes no
    // difference.
    EXPECT_EQ(relativePath("/x/Pack/03_Motion/MP4/a.mp4", "/x/Pack"), "03_Motion/MP4/a.mp4");
    EXPECT_EQ(relativePath("/x/Pack/./b/../a.mp4", "/x/Pack/"), "a.mp4");
    // "/x/Pack 2" only shares a text prefix with the root and is not inside it, so just the file
    // name comes back.
    EXPECT_EQ(relativePath("/x/Pack 2/a.mp4", "/x/Pack"), "a.mp4");
    // A path equal to the root gives its last component, not an empty string.
    EXPECT_EQ(relativePath("/x/Pack", "/x/Pack"), "Pack");

    // With both flags on, the note names the saved preview; with only the second flag on, it names
    // the saved full still; with both off, the label stays unchanged.
    EXPECT_EQ(withFallbackNote("Still 2", true, true), "Still 2, using the saved preview");
    EXPECT_EQ(withFallbackNote("Still 2", false, true), "Still 2, using the saved full still");
    EXPECT_EQ(withFallbackNote("Still 2", false, false), "Still 2");
}

// With no artist, the song's slug leads the name. The index 2 becomes the 1-based "003" after the
// hero label, and the default still format gives .jpg.
TEST(PackFileHelpers, StillNamesTakeTheirLabelAndBase) {
    QuillmarkProject project;
    project.song = "Night Drive";
    CandidateFrame frame;
    frame.isHero = true;
    frame.timestamp = 67;
    const std::string hero = stillName(project, frame, 2, ExportOptions(), StillUpscale::original, 640, 360);
    EXPECT_NE(hero.find("night-drive"), std::string::npos) << hero; // the title stands in for an empty artist
    EXPECT_NE(hero.find("-hero-003"), std::string::npos) << hero;
    EXPECT_TRUE(hero.ends_with(".jpg")) << hero;
    project.artist = "Nova Lake";
    ExportOptions png;
    png.stillFormat = StillFormat::png;
    // With an artist set, the artist's slug leads instead, the given label replaces the hero
    // label, index 0 becomes 001, and the PNG format sets the extension.
    const std::string creative =
        stillName(project, frame, 0, png, StillUpscale::lanczos, 640, 360, "creative");
    EXPECT_TRUE(creative.starts_with("nova-lake-creative-001")) << creative;
    EXPECT_TRUE(creative.ends_with(".png")) << creative;
}

// Writing below a regular file cannot create the folder and must throw MediaExporterError.
TEST(PackFileHelpers, ImagesAreWrittenAndCopiesReplace) {
    test::TempDir folder;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    writeImage(picture, folder.path() / "a.jpg", false);
    writeImage(picture, folder.path() / "a.png", true);
    EXPECT_EQ(QImage(QString::fromStdString((folder.path() / "a.jpg").string())).size(), QSize(64, 48));
    EXPECT_EQ(QImage(QString::fromStdString((folder.path() / "a.png").string())).format() !=
                  QImage::Format_Invalid,
              true);
    const fs::path blocker = test::writeTextFile(folder.path() / "blocker", "a file");
    EXPECT_THROW(writeImage(picture, blocker / "a.jpg", false), MediaExporterError);

    const fs::path destination = test::writeTextFile(folder.path() / "copy.png", "old");
    EXPECT_TRUE(copyReplacing(folder.path() / "a.png", destination));
    EXPECT_EQ(fs::file_size(destination), fs::file_size(folder.path() / "a.png"));
    // copyReplacing returns false both when no source is given and when the source file does not
    // exist.
    EXPECT_FALSE(copyReplacing(std::nullopt, destination));
    EXPECT_FALSE(copyReplacing(folder.path() / "missing.png", destination));
    EXPECT_FALSE(fs::exists(destination)); // removed before the copy failed

    // loadImage gives nothing for an absent grant and for a granted file that does not decode as
    // an image.
    EXPECT_EQ(loadImage(std::nullopt), std::nullopt);
    EXPECT_EQ(loadImage(makeGrant(folder.path() / "a.png"))->size(), QSize(64, 48));
    EXPECT_EQ(loadImage(makeGrant(blocker)), std::nullopt); // not an image
}

// A 40x30 picture comes out at 80x60 for an intensity above range, below range and NaN alike, and
// the engine reported is lanczos.
TEST(PackFileHelpers, UpscaledStillsClampTheIntensityAndKeepOriginals) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    CandidateFrame frame; // auto crop: exported uncut
    ExportOptions options;
    options.stillUpscale = StillUpscale::lanczos;
    for (const double intensity : {1.7, -0.2, std::nan("")}) {
        options.upscaleIntensity = intensity;
        const auto [image, engine] = upscaledStill(picture, frame, false, options);
        EXPECT_EQ(image.size(), QSize(80, 60)) << intensity;
        EXPECT_EQ(engine, StillUpscale::lanczos);
    }
    // With the third argument true, the picture keeps its size and the engine reported is
    // original.
    const auto [kept, engine] = upscaledStill(picture, frame, true, options);
    EXPECT_EQ(kept.size(), picture.size());
    EXPECT_EQ(engine, StillUpscale::original);
}

// The master comes from colourSecondsMaster, so the colour sampled at a pixel shows which second
// of the file a picture came from.
TEST(PackFileHelpers, FrameGrabsFallBackAndKeepTheirSlack) {
    QM_REQUIRE_FFMPEG();
    test::TempDir folder;
    const fs::path master = test::colourSecondsMaster(folder.path(), 3);
    FrameGenerator generator(master);
    double actual = -1;
    // copyFrame writes the time of the frame it actually returned into its last argument: 1.5 s
    // requested comes back within 0.03 s of 1.48.
    const auto picture = copyFrame(generator, master, 1.5, actual);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(actual, 1.48, 0.03);
    EXPECT_TRUE(test::near(picture->pixel(80, 45), test::secondColour(1)));
    // A successful grab leaves the generator's tolerance at zero.
    EXPECT_EQ(generator.toleranceSeconds(), 0);
    // Held for conversion elsewhere, the same frame gives the same picture.
    const std::optional<media::HeldPicture> held = holdFrame(generator, 1.5);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->seconds(), actual);
    EXPECT_EQ(image::imageFromBgra(held->picture()), *picture);

    // A generator of a file that does not open fails twice, keeps its slack, and the direct decode answers.
    FrameGenerator broken(folder.path() / "missing.mp4");
    // The generator cannot open its file, so the picture comes from decoding the master directly.
    EXPECT_EQ(copyFrame(broken, master, 2.2, actual).has_value(), true);
    // The direct decode reports the requested time rounded to 1/600 s: 2.2 × 600 = 1320, and 1320
    // / 600 = 2.2.
    EXPECT_DOUBLE_EQ(actual, std::round(2.2 * 600) / 600);
    // After its failures the broken generator's tolerance reads 0.05 s.
    EXPECT_EQ(broken.toleranceSeconds(), 0.05);
    // holdFrame has no direct-decode path, so the broken generator gives nothing.
    EXPECT_FALSE(holdFrame(broken, 2.2));
}

} // namespace
} // namespace quillmark
