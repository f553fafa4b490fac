/*
 * Checks the naming, parsing and listing of upscaled still files kept in a Rescues folder. A name
 * is the still's id, then the engine, crop shape and strength in percent, then the crop window
 * when a manual crop exists. Parsing reverses this and rejects anything off pattern. Listing reads
 * the folder on disk and keeps only this still's pictures, oldest first.
 */
#include "stills/pictures/UpscaleFiles.h"

#include <gtest/gtest.h>

#include "platform/foundation/Text.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace StillPixels;

const std::string stillID = "0A4C5E1B-33F2-4D8E-9B61-7C20F5A9D3E4";

// The default thumbnail sits under a folder that need not exist, because rescuesFolder only
// reshapes the path.
CandidateFrame still(const std::string& thumbnail = "/cache/Thumbnails/RUN/a.jpg") {
    CandidateFrame frame;
    frame.id = *Uuid::fromString(stillID);
    frame.thumbnailPath = thumbnail;
    return frame;
}

TEST(UpscaleFiles, TheFolderFollowsTheRescuedFileElseSitsBesideTheThumbnails) {
    CandidateFrame frame = still();
    // Rescues sits two levels above the thumbnail file, beside Thumbnails. A rescued path takes
    // over with its own folder, and a blank thumbnail gives none.
    EXPECT_EQ(rescuesFolder(frame), fs::path("/cache/Rescues"));
    frame.thumbnailPath = " /cache/Thumbnails/OnDemand/x.jpg\n";
    EXPECT_EQ(rescuesFolder(frame), fs::path("/cache/Rescues"));
    frame.rescuedPath = "/elsewhere/kept/r.jpg";
    EXPECT_EQ(rescuesFolder(frame), fs::path("/elsewhere/kept"));
    EXPECT_FALSE(rescuesFolder(still("  ")));
}

TEST(UpscaleFiles, NamesCarryEngineCropStrengthAndWindow) {
    CandidateFrame frame = still();
    // Portrait is written as 4x5, and a strength of 1 as 100.
    EXPECT_EQ(upscaleFileName(frame, StillUpscale::metalFX, FrameCropMode::portrait, 1),
              stillID + "-metalfx-4x5-100.jpg");
    frame.manualCrops["1:1"] = FrameCropWindow{0.125, 0, 0.75, 0.75};
    EXPECT_EQ(upscaleFileName(frame, StillUpscale::realESRGAN, FrameCropMode::square, 0.75),
              stillID + "-realesrgan-1x1-75-0.125-0.000-0.750-0.750.jpg");
    // A negative width or height is normalised. x becomes 0.875 - 0.75 = 0.125 with width 0.75,
    // and y becomes 0.5 - 0.25 = 0.25 with height 0.25.
    frame.manualCrops["1:1"] = FrameCropWindow{0.875, 0.5, -0.75, -0.25};
    EXPECT_EQ(upscaleFileName(frame, StillUpscale::lanczos, FrameCropMode::square, 1),
              stillID + "-lanczos-1x1-100-0.125-0.250-0.750-0.250.jpg");
    // Strength is clamped to 0 to 1, then rounded to a percent. So 0.005 gives 1, 0.004 gives 0,
    // 0.125 gives 13, and both NaN and a negative value give 0.
    const std::pair<double, std::string> strengths[] = {{1.7, "100"}, {0.005, "1"},  {0.004, "0"},
                                                        {-0.2, "0"},  {0.125, "13"}, {0.0 / 0.0, "0"}};
    for (const auto& [strength, text] : strengths)
        EXPECT_EQ(upscaleFileName(still(), StillUpscale::lanczos, FrameCropMode::source, strength),
                  stillID + "-lanczos-source-" + text + ".jpg")
            << strength;
}

TEST(UpscaleFiles, ParsingAcceptsOnlyWellFormedNames) {
    // A plus sign on the strength is accepted, and the crop window after it does not break
    // parsing.
    const auto parsed = parseUpscaleFileName("/x/" + stillID + "-metalfx-4x5-+80-0.1-0.2-0.3-0.4.jpg");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->id.toString(), stillID);
    EXPECT_EQ(parsed->engine, StillUpscale::metalFX);
    EXPECT_EQ(parsed->crop, FrameCropMode::portrait);
    EXPECT_EQ(parsed->strength, 80);
    // A lowercase id, a png extension and the auto crop are all accepted.
    EXPECT_TRUE(parseUpscaleFileName(lowercased(stillID) + "-lanczos-auto-100.png"));
    // Rejected names lack the suffix or the strength, use square instead of 1x1, capitalise the
    // engine, put a letter in the strength, drop the hyphen, or carry no id.
    for (const std::string& name : std::vector<std::string>{
             stillID + ".jpg", stillID + "-metalfx-4x5.jpg", stillID + "-metalfx-square-100.jpg",
             stillID + "-MetalFX-4x5-100.jpg", stillID + "-metalfx-4x5-1o.jpg",
             stillID + "xmetalfx-4x5-100.jpg", "not-an-id-at-all-metalfx-4x5-100-aaaaaaa.jpg"})
        EXPECT_FALSE(parseUpscaleFileName(name)) << name;
}

TEST(UpscaleFiles, BadgeTitlesShowTheStrengthBelowFull) {
    // At full strength the percent is left out, and the original engine is titled Original.
    EXPECT_EQ(versionTitle(stillID + "-lanczos-auto-100.jpg"), "Fast 2\u00d7");
    EXPECT_EQ(versionTitle(stillID + "-lanczos-auto-99.jpg"), "Fast 2\u00d7 \u00b7 99%");
    EXPECT_EQ(versionTitle(stillID + "-original-source-40.jpg"), "Original \u00b7 40%");
    EXPECT_FALSE(versionTitle(stillID + ".jpg"));
}

TEST(UpscaleFiles, ListingKeepsTheStillsPicturesOldestFirst) {
    test::TempDir dir;
    const fs::path thumbnails = dir.path() / "Thumbnails" / "RUN";
    const fs::path rescues = dir.path() / "Rescues";
    CandidateFrame frame = still((thumbnails / "a.jpg").string());
    // A missing Rescues folder gives an empty list rather than an error.
    EXPECT_TRUE(rescueFiles(frame).empty()) << "no folder yet";

    const auto now = fs::file_time_type::clock::now();
    auto make = [&](const std::string& name, int secondsAgo) {
        const fs::path path = test::writeTextFile(rescues / name, "x");
        fs::last_write_time(path, now - std::chrono::seconds(secondsAgo));
        return path;
    };
    const fs::path newest = make(stillID + "-lanczos-auto-100.jpg", 10);
    const fs::path oldest = make(lowercased(stillID) + "-saved.PNG", 300);
    // Both copies share a timestamp, and 9 is expected before 10. The tie is therefore broken by a
    // number-aware order on the names, not a plain character comparison.
    const fs::path tie10 = make(stillID + "-copy-10.jpg", 100);
    const fs::path tie9 = make(stillID + "-copy-9.jpg", 100);
    const fs::path rescued = make(stillID + ".jpg", 200);
    // The local input and output files, the gif, the hidden name and another id's file are all
    // left out of the listing.
    make(stillID + "-local-input.jpg", 50);
    make(stillID + "-local-output.png", 50);
    make(stillID + ".gif", 50);
    make(".hidden-" + stillID + ".jpg", 50);
    make("11111111-2222-3333-4444-555555555555.jpg", 50);
    fs::create_directories(rescues / (stillID + "-folder.jpg") / "inner.jpg");

    auto listed = rescueFiles(frame);
    // A folder named like a jpg may or may not be listed, so the test drops it before comparing.
    listed.erase(std::remove(listed.begin(), listed.end(), rescues / (stillID + "-folder.jpg")),
                 listed.end());
    EXPECT_EQ(listed, (std::vector<fs::path>{oldest, rescued, tie9, tie10, newest}));

    frame.rescuedPath = rescued.string();
    // upscaleFiles puts the rescued file first and keeps the rest oldest first.
    auto upscales = upscaleFiles(frame);
    upscales.erase(std::remove(upscales.begin(), upscales.end(), rescues / (stillID + "-folder.jpg")),
                   upscales.end());
    EXPECT_EQ(upscales, (std::vector<fs::path>{rescued, oldest, tie9, tie10, newest}));
}

} // namespace
} // namespace quillmark
