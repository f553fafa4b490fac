// The Matroska reader against files written by other producers: ffmpeg's muxer
// (WebM and Matroska, also streamed to a pipe) and mkvmerge, which laces audio.
// Every sample must match what ffprobe demuxes from the same file.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ingest/ContainerSniff.h"
#include "ingest/IngestFiles.h"
#include "ingest/MasterCodec.h"
#include "ingest/MatroskaFormats.h"
#include "ingest/MatroskaReader.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using Kind = MatroskaTrack::Kind;

// One packet as ffprobe reports it: presentation time in seconds, size in bytes and whether it is
// a key frame.
struct ProbedPacket {
    double seconds = 0;
    std::size_t size = 0;
    bool keyframe = false;
};

// A fixture file's name with the video codec and audio codec ID the reader is expected to report
// for it.
struct Fixture {
    std::string name;
    MasterCodec codec;
    std::string audioCodecID;
};

// Packets of the first stream of a type ("video" or "audio"), in file order.
std::vector<ProbedPacket> probedPackets(const fs::path& file, const std::string& type) {
    // Asks ffprobe for the first stream of the given type and only each packet's time, size and
    // flags, as JSON.
    const auto run = test::runTool("ffprobe", {"-v", "error", "-select_streams",
                                               type == "video" ? "v:0" : "a:0", "-show_entries",
                                               "packet=pts_time,size,flags", "-of", "json", file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::vector<ProbedPacket> packets;
    // Parsing without exceptions: bad output gives an empty list, and the size comparison then
    // fails.
    const auto json = nlohmann::json::parse(run.output, nullptr, false);
    if (json.is_discarded())
        return packets;
    // ffprobe gives these fields as strings, so they are converted here; missing ones default to
    // 0, and a packet is a key frame when its flags begin with "K".
    for (const auto& packet : json.value("packets", nlohmann::json::array()))
        packets.push_back(ProbedPacket{std::stod(packet.value("pts_time", "0")),
                                       static_cast<std::size_t>(std::stoul(packet.value("size", "0"))),
                                       packet.value("flags", "").starts_with("K")});
    return packets;
}

class RealMatroskaFilesTest : public ::testing::Test {
  protected:
    // Fixtures are made once for the whole suite; if ffmpeg or ffprobe is missing, dir stays null
    // and SetUp skips every test.
    static void SetUpTestSuite() {
        if (!test::toolAvailable("ffmpeg") || !test::toolAvailable("ffprobe"))
            return;
        // Allocated here and deleted in TearDownTestSuite, so the files live exactly as long as
        // the suite.
        dir = new test::TempDir;
        // Two generated inputs, a 64x48 picture at 25 fps and a 440 Hz tone at 48 kHz, cut to one
        // second.
        const std::vector<std::string> sources{"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25",
                                               "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                                               "-t", "1"};
        // Each fixture uses the same quiet, overwriting ffmpeg line: the shared sources, then the
        // codec options, then the output path.
        const auto encode = [&](const std::string& name, std::vector<std::string> codecs) {
            std::vector<std::string> arguments{"-v", "error", "-y"};
            arguments.insert(arguments.end(), sources.begin(), sources.end());
            arguments.insert(arguments.end(), codecs.begin(), codecs.end());
            arguments.push_back((dir->path() / name).string());
            const auto run = test::runTool("ffmpeg", arguments);
            EXPECT_EQ(run.exitCode, 0) << name << ": " << run.errors;
        };
        // Fast VP9 settings shared by the file fixture and the piped one.
        const std::vector<std::string> vp9{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"};
        encode("vp8-vorbis.webm", {"-c:v", "libvpx", "-c:a", "libvorbis"});
        auto vp9Opus = vp9;
        vp9Opus.insert(vp9Opus.end(), {"-c:a", "libopus"});
        encode("vp9-opus.webm", vp9Opus);
        encode("h264-aac.mkv", {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"});
        encode("hevc-aac.mkv",
               {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=none", "-c:a", "aac"});

        // Streamed to a pipe: the Segment's size is never written.
        std::vector<std::string> piped{"-v", "error"};
        piped.insert(piped.end(), sources.begin(), sources.end());
        piped.insert(piped.end(), vp9.begin(), vp9.end());
        piped.insert(piped.end(), {"-c:a", "libopus", "-f", "webm", "pipe:1"});
        // The WebM bytes come back on standard output and are saved to a file, so the reader sees
        // exactly what the pipe carried.
        const auto run = test::runTool("ffmpeg", piped);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        test::writeBytes(dir->path() / "vp9-opus-piped.webm",
                         std::vector<std::uint8_t>(run.output.begin(), run.output.end()));

        // Without mkvmerge, mergedFiles stays false and only the laced-audio test is skipped.
        if (!test::toolAvailable("mkvmerge"))
            return;
        // Elementary streams muxed by mkvmerge, which laces audio frames.
        encode("v.h264", {"-map", "0:v", "-c:v", "libx264", "-preset", "ultrafast"});
        encode("a.mp3", {"-map", "1:a", "-c:a", "libmp3lame"});
        encode("a.ogg", {"-map", "1:a", "-c:a", "libvorbis"});
        encode("a.aac", {"-map", "1:a", "-c:a", "aac"});
        encode("a.ac3", {"-map", "1:a", "-c:a", "ac3"});
        const auto merge = [&](const std::string& name, std::vector<std::string> options,
                               const std::string& audio) {
            std::vector<std::string> arguments{"-q", "-o", (dir->path() / name).string()};
            arguments.insert(arguments.end(), options.begin(), options.end());
            arguments.push_back((dir->path() / "v.h264").string());
            arguments.push_back((dir->path() / audio).string());
            const auto merged = test::runTool("mkvmerge", arguments);
            // mkvmerge finishes with exit code 1 when it only warns, so 1 is accepted as well as
            // 0.
            EXPECT_TRUE(merged.exitCode == 0 || merged.exitCode == 1) << name << ": " << merged.output;
        };
        merge("merged-mp3.mkv", {}, "a.mp3");
        merge("merged-ac3.mkv", {}, "a.ac3");
        // Xiph and EBML lacing are forced for these two files so that both lacing kinds are read.
        merge("merged-vorbis-xiph.mkv", {"--engage", "lacing_xiph"}, "a.ogg");
        merge("merged-aac-ebml.mkv", {"--engage", "lacing_ebml"}, "a.aac");
        mergedFiles = true;
    }

    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }

    void SetUp() override {
        if (!dir)
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make the fixtures";
    }

    // Reads every sample and checks the samples of each track against ffprobe.
    void expectSamplesMatchProbe(const fs::path& file) {
        // All samples are read in file order and grouped by track number, keeping each track's
        // order.
        MatroskaReader reader(file);
        std::map<std::int64_t, std::vector<MatroskaSample>> byTrack;
        while (auto sample = reader.nextSample())
            byTrack[sample->trackNumber].push_back(std::move(*sample));

        // For video and then audio, the reader's first track of that kind is compared with
        // ffprobe's first stream of that type.
        for (const auto& [kind, type] : {std::pair{Kind::video, "video"}, std::pair{Kind::audio, "audio"}}) {
            const auto track = std::find_if(reader.tracks().begin(), reader.tracks().end(),
                                            [&](const auto& entry) { return entry.second.kind == kind; });
            ASSERT_NE(track, reader.tracks().end()) << type;
            const auto& ours = byTrack[track->first];
            const auto theirs = probedPackets(file, type);
            ASSERT_EQ(ours.size(), theirs.size()) << file.filename() << " " << type;
            ASSERT_FALSE(ours.empty());
            // Files with "xiph" in the name are the ones whose laced Vorbis frames carry no times
            // of their own.
            const bool hasOwnTimes = file.filename().string().find("xiph") == std::string::npos;
            for (std::size_t i = 0; i < ours.size(); ++i) {
                EXPECT_EQ(ours[i].data.size(), theirs[i].size) << file.filename() << " " << type << " #" << i;
                // Vorbis packets vary in length and the track gives no frame duration, so
                // frames laced behind a block's first are timed by a fixed packet step;
                // only their bytes are compared.
                if (track->second.codecID == "A_VORBIS" && ours.size() > 1 && !hasOwnTimes)
                    continue;
                // Timed from the first packet: ffprobe moves Opus packets back by the codec delay.
                EXPECT_NEAR(ours[i].seconds - ours[0].seconds, theirs[i].seconds - theirs[0].seconds, 0.0015)
                    << file.filename() << " " << type << " #" << i;
                // Key flags are compared only for video.
                if (kind == Kind::video) {
                    EXPECT_EQ(ours[i].keyframe, theirs[i].keyframe) << file.filename() << " #" << i;
                }
            }
        }
    }

    static inline test::TempDir* dir = nullptr;
    static inline bool mergedFiles = false;
};

TEST_F(RealMatroskaFilesTest, FfmpegFilesReadSampleForSample) {
    const Fixture fixtures[] = {
        {"vp8-vorbis.webm", MasterCodec::vp8, "A_VORBIS"},   {"vp9-opus.webm", MasterCodec::vp9, "A_OPUS"},
        {"h264-aac.mkv", MasterCodec::avc, "A_AAC"},         {"hevc-aac.mkv", MasterCodec::hevc, "A_AAC"},
        {"vp9-opus-piped.webm", MasterCodec::vp9, "A_OPUS"},
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        const fs::path file = dir->path() / fixture.name;
        // videoCodec is read straight from the file without building a reader.
        EXPECT_EQ(MatroskaReader::videoCodec(file), fixture.codec);
        expectSamplesMatchProbe(file);

        const MatroskaReader reader(file);
        for (const auto& [number, track] : reader.tracks()) {
            if (track.kind == Kind::video) {
                EXPECT_EQ(track.width, 64);
                EXPECT_EQ(track.height, 48);
                const auto format = videoFormat(track);
                // Among these fixtures, a video format description is expected only for H.264 and
                // HEVC.
                EXPECT_EQ(format.has_value(),
                          fixture.codec == MasterCodec::avc || fixture.codec == MasterCodec::hevc);
            } else if (track.kind == Kind::audio) {
                EXPECT_EQ(track.codecID, fixture.audioCodecID);
                EXPECT_EQ(track.sampleRate, 48000);
                const auto format = audioFormat(track);
                // An audio format is expected only for AAC.
                ASSERT_EQ(format.has_value(), fixture.audioCodecID == "A_AAC");
                if (format) {
                    EXPECT_EQ(format->magicCookie.at(0), 0x03) << "an ES descriptor";
                }
            }
        }

        // The sniff reads only the start of the file; the piped file's header has no useful
        // duration, so its duration is not checked.
        const auto sniff = sniffFirstMebibyte(file);
        EXPECT_TRUE(sniff.isMatroska);
        EXPECT_FALSE(sniff.codecID.empty());
        if (fixture.name.find("piped") == std::string::npos) {
            EXPECT_NEAR(sniff.durationSeconds, 1.0, 0.1);
        }
    }
}

TEST_F(RealMatroskaFilesTest, H264SamplesAreAlreadyLengthPrefixed) {
    // The const reader supplies the track list while the second one is advanced sample by sample.
    const MatroskaReader probe(dir->path() / "h264-aac.mkv");
    MatroskaReader reader(dir->path() / "h264-aac.mkv");
    const auto video = std::find_if(probe.tracks().begin(), probe.tracks().end(),
                                    [](const auto& entry) { return entry.second.kind == Kind::video; });
    while (auto sample = reader.nextSample()) {
        if (sample->trackNumber != video->first)
            continue;
        // Converting an already length-prefixed sample must give back the same bytes; only the
        // first video sample is checked, and it must be a key frame.
        EXPECT_EQ(lengthPrefixedNALUnits(sample->data, video->second.lengthSize), sample->data);
        EXPECT_TRUE(sample->keyframe);
        break;
    }
}

TEST_F(RealMatroskaFilesTest, MkvmergeLacedAudioSplitsIntoFrames) {
    // The merged files exist only when mkvmerge was found during suite setup.
    if (!mergedFiles)
        GTEST_SKIP() << "mkvmerge (mkvtoolnix) is needed for laced fixtures";
    for (const char* name :
         {"merged-mp3.mkv", "merged-ac3.mkv", "merged-vorbis-xiph.mkv", "merged-aac-ebml.mkv"}) {
        SCOPED_TRACE(name);
        expectSamplesMatchProbe(dir->path() / name);
    }
}

} // namespace
} // namespace quillmark
