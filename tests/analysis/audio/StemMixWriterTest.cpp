/*
 * Checks the audio writers used before and after stem separation. writeMix turns any source into a
 * 44100 Hz stereo float mix and reports progress on the way. writeCenterChannelStems splits a
 * stereo file into mid and side files, and looksSeparated judges the result. The tests also cover
 * cancelling, a source with no sound, a file removed while writing and a source that breaks off
 * part way, where no output may be left behind.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "analysis/audio/StemAudioFixtures.h"
#include "analysis/audio/VocalStemSplitter.h"
#include "platform/foundation/Cancelled.h"
#include "platform/media/FloatAudioReader.h"
#include "platform/media/MediaError.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace VocalStemSplitter;
using test::tone;
using test::writeWave;

// rate and channels come from the file header, and samples are interleaved.
struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

// Reads the chunks until the reader runs out and joins them into one buffer.
Decoded decode(const fs::path& file) {
    media::FloatAudioReader reader(file);
    Decoded decoded{reader.sampleRate(), reader.channels(), {}};
    while (auto chunk = reader.next())
        decoded.samples.insert(decoded.samples.end(), chunk->begin(), chunk->end());
    return decoded;
}

// Every signal a writer sends is kept in order for the tests to inspect.
class StemMixWriterTest : public test::TempHomeTest {
  protected:
    std::vector<StemSplitSignal> signals;
    UpdateHandler record = [this](const StemSplitSignal& signal) { signals.push_back(signal); };
};

// A 1 s mono source at 22050 Hz must come out as about 44100 stereo frames, give or take 200. Its
// float data is 44100 × 2 × 4 = 352800 bytes, so a file under 400000 bytes shows the 1 MiB
// placeholder was replaced.
TEST_F(StemMixWriterTest, MixIsStereoFloatAt44100AndReplacesAnOldFile) {
    QM_REQUIRE_FFMPEG();
    const fs::path source = test::makeMedia(
        temp.home(), "mono.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=1"});
    const fs::path mix = test::writeTextFile(temp.home() / "run/mix.wav", std::string(1 << 20, 'x'));
    writeMix(source, mix, record);
    const Decoded decoded = decode(mix);
    EXPECT_EQ(decoded.rate, 44100);
    EXPECT_EQ(decoded.channels, 2);
    EXPECT_NEAR(static_cast<double>(decoded.samples.size()) / 2, 44100, 200);
    EXPECT_LT(fs::file_size(mix), 400000u); // replaced, not appended to
    ASSERT_FALSE(signals.empty());
    EXPECT_EQ(signals.front(), StemSplitSignal(StemSplitPreparing{"Writing the mix"}));
}

// Over a 10 s source, the first reported time is under 1 s and the last is exactly 10. Every
// report gives a total of 10 and never goes past it.
TEST_F(StemMixWriterTest, ProgressReportsAtOnceThenSparselyAndAlwaysNearTheEnd) {
    const fs::path source =
        writeWave(temp.home() / "ten.wav", 10, [](double t, int) { return tone(t, 440, 0.3); });
    writeMix(source, temp.home() / "mix.wav", record);
    std::vector<StemSplitMediaTime> times;
    for (const auto& signal : signals)
        if (auto* time = std::get_if<StemSplitMediaTime>(&signal))
            times.push_back(*time);
    ASSERT_GE(times.size(), 2u);
    EXPECT_LT(times.front().current, 1.0);
    EXPECT_DOUBLE_EQ(times.back().current, 10.0);
    for (const auto& time : times) {
        EXPECT_DOUBLE_EQ(time.total, 10.0);
        EXPECT_LE(time.current, 10.0);
    }
}

// The movie is made with -an, so it has a picture but no audio stream. Only the opening signal is
// sent, and no mix file is left.
TEST_F(StemMixWriterTest, ASourceWithoutSoundHasNoAudioToSplit) {
    QM_REQUIRE_FFMPEG();
    const fs::path movie = test::makeMedia(temp.home(), "silent.mp4",
                                           test::args({test::testPicture(1), {"-c:v", "libx264", "-an"}}));
    const fs::path mix = temp.home() / "mix.wav";
    try {
        writeMix(movie, mix, record);
        FAIL() << "a file without sound was split";
    } catch (const VocalStemSplitterError& error) {
        EXPECT_EQ(error, VocalStemSplitterError::noAudio());
    }
    EXPECT_FALSE(fs::exists(mix));
    EXPECT_EQ(signals, (std::vector<StemSplitSignal>{StemSplitPreparing{"Writing the mix"}}));
}

// When both channels are the same, the mid equals each channel and the side is silent.
TEST_F(StemMixWriterTest, CenterChannelSplitsMidFromSides) {
    const fs::path same =
        writeWave(temp.home() / "same.wav", 1, [](double t, int) { return tone(t, 440, 0.4); });
    writeCenterChannelStems(same, temp.home() / "v.wav", temp.home() / "i.wav", nullptr);
    const Decoded sameVoice = decode(temp.home() / "v.wav");
    const Decoded sameBand = decode(temp.home() / "i.wav");
    const Decoded original = decode(same);
    ASSERT_EQ(sameVoice.samples.size(), original.samples.size());
    for (std::size_t i = 0; i < original.samples.size(); i += 97) {
        EXPECT_FLOAT_EQ(sameVoice.samples[i], original.samples[i]);
        EXPECT_EQ(sameBand.samples[i], 0.0f);
    }

    // With sound on the left only, the mid is (L + R) / 2, which is half of L on both channels.
    // The side is (L − R) / 2 on the left and the negative of that on the right. The strides of 97
    // and 101 only sample the frames.
    const fs::path left = writeWave(temp.home() / "left.wav", 1,
                                    [](double t, int c) { return c == 0 ? tone(t, 440, 0.4) : 0.0f; });
    writeCenterChannelStems(left, temp.home() / "v.wav", temp.home() / "i.wav", nullptr);
    const Decoded leftVoice = decode(temp.home() / "v.wav");
    const Decoded leftBand = decode(temp.home() / "i.wav");
    const Decoded leftOriginal = decode(left);
    for (std::size_t frame = 0; frame < leftOriginal.samples.size() / 2; frame += 101) {
        const float half = leftOriginal.samples[2 * frame] * 0.5f;
        EXPECT_FLOAT_EQ(leftVoice.samples[2 * frame], half);
        EXPECT_FLOAT_EQ(leftVoice.samples[2 * frame + 1], half);
        EXPECT_FLOAT_EQ(leftBand.samples[2 * frame], half);
        EXPECT_FLOAT_EQ(leftBand.samples[2 * frame + 1], -half);
    }
}

// Each side is 0.8 × voice plus 0.2 × its own tone, 220 Hz on the left and 330 Hz on the right, so
// the voice is the only shared part. A song compared with itself must not look separated.
TEST_F(StemMixWriterTest, CenterChannelStemsOfACentredVoiceLookSeparated) {
    QM_REQUIRE_FFMPEG();
    if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "espeak-ng is needed to make a voice";
    const fs::path voice = temp.home() / "voice.wav";
    const std::string speak =
        "espeak-ng -w '" + voice.string() + "' 'one two three four five six seven eight'";
    ASSERT_EQ(std::system(speak.c_str()), 0);
    // The voice in the middle, a different tone on each side.
    const fs::path song = test::makeMedia(
        temp.home(), "song.wav",
        {"-i", voice.string(), "-f", "lavfi", "-i", "sine=frequency=220:sample_rate=44100:duration=3", "-f",
         "lavfi", "-i", "sine=frequency=330:sample_rate=44100:duration=3", "-filter_complex",
         "[0:a]aresample=44100,aformat=sample_fmts=fltp:channel_layouts=mono,apad=whole_dur=3,atrim=0:3[v];"
         "[1:a]aformat=sample_fmts=fltp:channel_layouts=mono[a];[2:a]aformat=sample_fmts=fltp:channel_"
         "layouts=mono[b];"
         "[v][a][b]amerge=inputs=3,pan=stereo|c0=0.8*c0+0.2*c1|c1=0.8*c0+0.2*c2"});
    ASSERT_FALSE(song.empty());
    const fs::path vocals = temp.home() / "stems/vocals.wav";
    const fs::path instrumental = temp.home() / "stems/instrumental.wav";
    fs::create_directories(vocals.parent_path());
    writeCenterChannelStems(song, vocals, instrumental, record);
    EXPECT_TRUE(looksSeparated(vocals, instrumental));
    EXPECT_FALSE(looksSeparated(song, song));
}

// The stop is requested before either call, so both throw Cancelled at once and no vocals file is
// created.
TEST_F(StemMixWriterTest, CancellingStopsBeforeTheNextBuffer) {
    const fs::path source =
        writeWave(temp.home() / "a.wav", 2, [](double t, int) { return tone(t, 440, 0.3); });
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(writeMix(source, temp.home() / "mix.wav", record, stop.get_token()), Cancelled);
    EXPECT_THROW(writeCenterChannelStems(source, temp.home() / "v.wav", temp.home() / "i.wav", nullptr,
                                         stop.get_token()),
                 Cancelled);
    EXPECT_FALSE(fs::exists(temp.home() / "v.wav"));
}

// The handler deletes the vocals file at each signal, so the check at the end finds it gone and
// reports cannotWrite.
TEST_F(StemMixWriterTest, VocalsGoneAtTheEndCannotBeWritten) {
    const fs::path source =
        writeWave(temp.home() / "a.wav", 1, [](double t, int) { return tone(t, 440, 0.3); });
    const fs::path vocals = temp.home() / "v.wav";
    try {
        writeCenterChannelStems(source, vocals, temp.home() / "i.wav", [&](const StemSplitSignal&) {
            std::error_code ignored;
            fs::remove(vocals, ignored);
        });
        FAIL() << "a missing vocals file was reported as written";
    } catch (const VocalStemSplitterError& error) {
        EXPECT_EQ(error, VocalStemSplitterError::cannotWrite());
    }
    // Removed while writing: the writer notices at the end.
    EXPECT_FALSE(fs::exists(vocals));
}

// An AAC file cut in half: its sample table promises more than the file holds.
fs::path brokenHalfWay(const fs::path& folder) {
    // With +faststart the sample table sits at the front of the file, so halving the file keeps
    // the table but drops half of the audio it lists.
    const fs::path whole = test::makeMedia(folder, "whole.m4a",
                                           {"-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-ac", "2",
                                            "-c:a", "aac", "-movflags", "+faststart"});
    const fs::path cut = folder / "cut.m4a";
    fs::copy_file(whole, cut);
    fs::resize_file(cut, fs::file_size(whole) / 2);
    return cut;
}

// Both writers must raise the media error rather than finish with less audio, and neither stem is
// left behind.
TEST_F(StemMixWriterTest, SoundThatBreaksOffPartWayIsAFailureNotAShorterMix) {
    QM_REQUIRE_FFMPEG();
    const fs::path cut = brokenHalfWay(temp.home());
    EXPECT_THROW(writeMix(cut, temp.home() / "mix.wav", record), media::MediaError);
    const fs::path vocals = temp.home() / "v.wav";
    const fs::path instrumental = temp.home() / "i.wav";
    EXPECT_THROW(writeCenterChannelStems(cut, vocals, instrumental, nullptr), media::MediaError);
    EXPECT_FALSE(fs::exists(vocals)); // no half pair left to pass as cached stems
    EXPECT_FALSE(fs::exists(instrumental));
}

} // namespace
} // namespace quillmark
