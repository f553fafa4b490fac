/*
 * Checks the file-name helpers: the pixel-size tolerance test, folding typed text into dash-joined
 * name parts, building still file names from their parts within a 255-byte limit, lyric clip names
 * and stems, and the keys that identify a file on disk or a cached master. Tests that touch the
 * disk use a temporary folder and files written by the test support helpers. The two key builders
 * are checked on their exact text, so any change to their layout shows up here.
 */
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "model/FileNames.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

TEST(FileNames, PixelSizeFitsWithinTolerance) {
    struct Case {
        PixelDimensions atHand, wanted;
        bool expected;
    };
    const Case cases[] = {
        {{1000, 1000}, {1020, 1020}, true},   // 999.6 <= 1008
        {{1000, 1000}, {1040, 1040}, false},  // 1019.2 > 1008
        {{1, 2}, {60, 40}, true},             // wanted below 64: any usable size will do
        {{1, 1}, {60, 40}, false},            // size at hand too small to be a picture
        {{1920, 1080}, {1, 1}, false},        // wanted size too small to be a picture
        {{1080, 1920}, {1920, 1080}, true},   // longer against longer
        {{-1920, -1080}, {1920, 1080}, true}, // signs ignored
        {{1920, 1000}, {1920, 1080}, false},  // shorter side falls short
        {{std::nan(""), 1080}, {1920, 1080}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.atHand.width << "x" << c.atHand.height << " for "
                                        << c.wanted.width << "x" << c.wanted.height);
        EXPECT_EQ(pixelSize(c.atHand, c.wanted), c.expected);
    }
}

TEST(FileNames, FileNamePartFoldsAndJoinsWithDashes) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Text is lower-cased with accents folded, each run of other characters becomes one dash and
    // outer dashes are trimmed, while non-Latin letters are kept as they are.
    const Case cases[] = {
        {"Nova Lake", "nova-lake"},
        {"Ève & Noël — Live!", "eve-noel-live"},
        {"?!...", ""},
        {"  --Tour 2025--  ", "tour-2025"},
        {"Real-ESRGAN", "real-esrgan"},
        {"東京 Nights", "東京-nights"},
        {"a/../b", "a-b"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileNamePart(c.text), c.expected) << c.text;
}

TEST(FileNames, StillFileNames) {
    StillFileNameRequest hero;
    hero.baseName = "Nova Lake";
    hero.label = "hero";
    hero.index = 3;
    hero.seconds = 67.4;
    hero.cropMode = FrameCropMode::portrait;
    hero.upscale = StillUpscale::metalFX;
    hero.masterWidth = 3840;
    hero.masterHeight = 2160;

    struct Case {
        const char* what;
        StillFileNameRequest request;
        const char* expected;
    };
    std::vector<Case> cases;
    // Portrait is a 4:5 crop: from the 2160-high master it is 1728×2160, and the metalFX upscale
    // doubles it to 3456×4320. The index is padded to three digits, and 67.4 seconds stamps as
    // 1m07s.
    cases.push_back(
        {"crop of the master at twice the size", hero, "nova-lake-hero-003-1m07s-4x5-metalfx-3456x4320.jpg"});
    {
        StillFileNameRequest r = hero;
        r.upscale = StillUpscale::original;
        r.cropMode = FrameCropMode::autoCrop;
        r.outputSize = FrameCropSize{3840, 2160};
        r.isPNG = true;
        // A given output size replaces the size computed from the master, and isPNG switches the
        // extension.
        cases.push_back({"output size given", r, "nova-lake-hero-003-1m07s-auto-original-3840x2160.png"});
    }
    {
        StillFileNameRequest r = hero;
        r.baseName = "?!...";
        r.label.reset();
        r.index.reset();
        r.upscale = StillUpscale::realESRGAN;
        r.outputSize = FrameCropSize{1, 500}; // too small to count: the crop size is used
        // A base folded to nothing and a missing label and index leave out their parts and dashes,
        // so the name starts at the stamp.
        cases.push_back({"punctuation-only base", r, "1m07s-4x5-real-esrgan-3456x4320.jpg"});
    }
    {
        StillFileNameRequest r = hero;
        r.label = "";
        r.masterWidth = 0;
        r.masterHeight = 0;
        r.cropMode = FrameCropMode::story;
        r.upscale = StillUpscale::lanczos;
        r.seconds = 3725.2;
        // An empty label counts as none, and a zero master size drops the size part altogether.
        cases.push_back({"no master size", r, "nova-lake-003-1h02m05s-9x16-lanczos.jpg"});
    }
    {
        StillFileNameRequest r = hero;
        r.baseName = "Ève/..//Noël";
        r.label = "Still Life";
        r.cropMode = FrameCropMode::square;
        r.upscale = StillUpscale::original;
        r.index = 12;
        // Square crops the master to 2160×2160. Slashes and dots in the base fold like any other
        // punctuation, and the label folds to still-life.
        cases.push_back({"typed text folded", r, "eve-noel-still-life-012-1m07s-1x1-original-2160x2160.jpg"});
    }
    for (const Case& c : cases)
        EXPECT_EQ(stillFileName(c.request), c.expected) << c.what;
}

TEST(FileNames, StillFileNameFromLongTypedTextStaysOneFileName) {
    StillFileNameRequest request;
    request.baseName = std::string(400, 'a');
    request.label = std::string(100, 'b');
    request.index = 1;
    request.seconds = 5;
    request.masterWidth = 1920;
    request.masterHeight = 1080;
    // The 400 a letters and 100 b letters plus the fixed tail exceed 255 bytes, so the typed parts
    // are shortened while the tail stays whole.
    std::string name = stillFileName(request);
    EXPECT_LE(name.size(), 255u);
    EXPECT_TRUE(name.ends_with("-001-0m05s-auto-original-1920x1080.jpg")) << name;
    // The label keeps at least 64 of its letters, so most of the cut falls on the base.
    EXPECT_NE(name.find(std::string(64, 'b')), std::string::npos);
    EXPECT_EQ(name.front(), 'a');

    std::string wide;
    for (int i = 0; i < 150; ++i)
        wide += "\u6771"; // three bytes each
    request.baseName = wide;
    name = stillFileName(request);
    // 150 three-byte characters give 450 bytes, already more than the limit on their own.
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(0, 3), "\u6771");
    EXPECT_NE(name.find("\u6771-bbb"), std::string::npos); // cut between whole characters
}

TEST(FileNames, LyricClipNamesAndStems) {
    // -lyrics goes before the last extension and is not added twice, and only the file name is
    // returned, not the folder.
    EXPECT_EQ(lyricClipFileName("/x/clip-3.mp4"), "clip-3-lyrics.mp4");
    EXPECT_EQ(lyricClipFileName("/x/clip-3-lyrics.mp4"), "clip-3-lyrics.mp4");
    EXPECT_EQ(lyricClipFileName("/x/clip"), "clip-lyrics");
    EXPECT_EQ(lyricClipFileName("loop.v2.gif"), "loop.v2-lyrics.gif");

    // The stem trims surrounding whitespace and drops only the last extension; for a path ending
    // in a slash it takes the last folder.
    EXPECT_EQ(fileStem("  /Users/x/Song Mix.final.wav \n"), "Song Mix.final");
    EXPECT_EQ(fileStem("/media/masters/"), "masters");
    EXPECT_EQ(fileStem("clip"), "clip");
    EXPECT_EQ(fileStem(" \n "), "");
}

TEST(FileNames, FileIdentityKeyFollowsTheFileContent) {
    test::TempDir dir;
    const fs::path song = test::writeTextFile(dir.path() / "song.wav", "12345");
    const auto stamp = std::chrono::file_clock::from_sys(
        std::chrono::sys_seconds{std::chrono::seconds{1700000000}} + std::chrono::milliseconds{900});
    fs::last_write_time(song, stamp);

    // The key is the path, the byte size and the modification time in whole seconds, with the 900
    // ms dropped.
    const std::string expected = song.string() + "|5|1700000000";
    EXPECT_EQ(fileIdentityKey(song), expected);
    // sub does not exist, so the .. is resolved from the path text alone before the key is built.
    EXPECT_EQ(fileIdentityKey(dir.path() / "sub" / ".." / "song.wav"), expected); // standardized path

    test::writeTextFile(song, "123456");
    // Rewriting the file with another size changes the key even though the path is the same.
    EXPECT_NE(fileIdentityKey(song), expected);

    const fs::path missing = dir.path() / "gone.wav";
    // A missing file gives size and time 0 instead of failing.
    EXPECT_EQ(fileIdentityKey(missing), missing.string() + "|0|0");
}

TEST(FileNames, MasterCacheKeyFingerprintsTheGrant) {
    const Uuid project = *Uuid::fromString("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
    // The bytes run 0, 11, 22 and so on, so the fingerprint's hex can be read off directly.
    std::vector<std::uint8_t> grant(40);
    for (std::size_t i = 0; i < grant.size(); ++i)
        grant[i] = static_cast<std::uint8_t>(i * 11);

    // The project id is upper-cased. The grant part is the hex of the first 16 bytes, 00 up to a5,
    // then a dash and the full byte count of 40, and the number after the last bar ends the key.
    EXPECT_EQ(masterCacheKey(project, grant, 3),
              "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9|000b16212c37424d58636e79848f9aa5-40|3");
    EXPECT_EQ(masterCacheKey(std::nullopt, std::nullopt, 0), "none|none|0");
    EXPECT_EQ(masterCacheKey(project, std::vector<std::uint8_t>{0xAB, 0x01}, -2),
              "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9|ab01-2|-2");
    // A missing grant writes none, while an empty grant writes an empty fingerprint with length 0.
    EXPECT_EQ(masterCacheKey(std::nullopt, std::vector<std::uint8_t>{}, 7), "none|-0|7");

    // A later byte beyond the fingerprint still changes the key through the length only.
    auto longer = grant;
    longer.push_back(1);
    EXPECT_NE(masterCacheKey(project, grant, 3), masterCacheKey(project, longer, 3));
}

TEST(FileNames, BothFilesExist) {
    test::TempDir dir;
    const fs::path a = test::writeTextFile(dir.path() / "a.wav", "a");
    const fs::path b = test::writeTextFile(dir.path() / "b.wav", "b");
    EXPECT_TRUE(bothFilesExist(a.string(), b.string()));
    EXPECT_TRUE(bothFilesExist(a.string(), dir.path().string())); // a folder counts
    EXPECT_FALSE(bothFilesExist(a.string(), (dir.path() / "c.wav").string()));
    // An empty path on either side gives false.
    EXPECT_FALSE(bothFilesExist("", b.string()));
    EXPECT_FALSE(bothFilesExist(a.string(), ""));
}

} // namespace
} // namespace quillmark
