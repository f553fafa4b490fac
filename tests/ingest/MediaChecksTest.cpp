/*
 * Uses FFmpeg to encode one-second test media into a temporary directory, then checks for each
 * file whether MasterOpen::audioDecodes accepts it and whether MasterOpen::isUsableProxy accepts
 * it with and without audio required.
 */
#include "ingest/MediaChecks.h"

#include <gtest/gtest.h>

#include "ingest/IngestFiles.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using test::args;
using test::makeMedia;
using test::testPicture;
using test::testTone;

TEST(MediaChecks, DecodeTheFirstSecondOfPictureAndSound) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const std::vector<std::string> h264{"-c:v", "libx264", "-pix_fmt", "yuv420p"};
    const auto withAac =
        makeMedia(dir.path(), "aac.mp4", args({testPicture(1), testTone(1), h264, {"-c:a", "aac"}}));
    const auto bytes = test::readBytes(withAac);
    // Keeps only the first third of the AAC movie's bytes, so nothing in it is expected to decode
    // or serve as a proxy.
    const auto cut =
        test::writeBytes(dir.path() / "cut.mp4", {bytes.begin(), bytes.begin() + bytes.size() / 3});
    struct Case {
        std::filesystem::path file;
        bool audio, proxy, proxyWithAudio;
    };
    // As expected here, MP2 audio does not decode, a silent video is a proxy only when audio is
    // not required, an audio-only file is never a proxy, and the Matroska movie and the missing
    // file fail every check.
    const Case cases[] = {
        {withAac, true, true, true},
        {makeMedia(dir.path(), "mp2.mp4", args({testPicture(1), testTone(1), h264, {"-c:a", "mp2"}})), false,
         true, false},
        {makeMedia(dir.path(), "mp3.mov", args({testPicture(1), testTone(1), h264, {"-c:a", "libmp3lame"}})),
         true, true, true},
        {makeMedia(dir.path(), "silent.mp4", args({testPicture(1), h264})), false, true, false},
        {makeMedia(dir.path(), "song.m4a", args({testTone(1), {"-c:a", "aac"}})), true, false, false},
        {makeMedia(dir.path(), "movie.mkv", args({testPicture(1), testTone(1), h264, {"-c:a", "aac"}})),
         false, false, false},
        {cut, false, false, false},
        {dir.path() / "missing.mp4", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        EXPECT_EQ(MasterOpen::audioDecodes(c.file), c.audio);
        EXPECT_EQ(MasterOpen::isUsableProxy(c.file, false), c.proxy);
        EXPECT_EQ(MasterOpen::isUsableProxy(c.file, true), c.proxyWithAudio);
    }
}

} // namespace
} // namespace quillmark
