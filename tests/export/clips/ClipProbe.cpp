/*
 * Runs ffprobe on a clip and gathers the facts the export tests check: codecs, profile, frame size
 * and rate, B-frames, audio channels and sample rate, duration, and whether the MP4 index precedes
 * the media data. Only the first video stream and the first audio stream are read.
 */
#include "export/clips/ClipProbe.h"

#include <fstream>
#include <iterator>

#include <QProcess>

#include <gtest/gtest.h>

namespace quillmark::test {

namespace {

// Parses ffprobe rates. "30000/1001" gives about 29.97, a plain number parses as it is, and a zero
// denominator gives 0 instead of dividing by zero.
double rate(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos)
        return std::stod(text);
    const double denominator = std::stod(text.substr(slash + 1));
    return denominator == 0 ? 0 : std::stod(text.substr(0, slash)) / denominator;
}

// Reads the whole file and reports whether the first "moov" bytes come before the first "mdat";
// the result is false when either is absent.
bool indexFirst(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto moov = bytes.find("moov");
    const auto mdat = bytes.find("mdat");
    return moov != std::string::npos && mdat != std::string::npos && moov < mdat;
}

} // namespace

ClipFacts probeClip(const std::filesystem::path& file) {
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-of", "json", "-show_streams", "-show_format",
                            QString::fromStdString(file.string())});
    // Waits up to 60 seconds for ffprobe to exit.
    probe.waitForFinished(60000);
    ClipFacts facts;
    // A failing ffprobe fails the test and shows its error output, but parsing still goes on.
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    // Parses without exceptions; output that is not valid JSON returns the facts left at their
    // defaults.
    const auto json = nlohmann::json::parse(probe.readAllStandardOutput().toStdString(), nullptr, false);
    if (json.is_discarded())
        return facts;
    for (const auto& stream : json.value("streams", nlohmann::json::array())) {
        const std::string type = stream.value("codec_type", "");
        // The empty-codec checks keep only the first stream of each kind.
        if (type == "video" && facts.videoCodec.empty()) {
            facts.videoCodec = stream.value("codec_name", "");
            facts.profile = stream.value("profile", "");
            facts.width = stream.value("width", 0);
            facts.height = stream.value("height", 0);
            facts.frameRate = rate(stream.value("avg_frame_rate", "0/1"));
            facts.bFrames = stream.value("has_b_frames", 0);
        } else if (type == "audio" && facts.audioCodec.empty()) {
            facts.audioCodec = stream.value("codec_name", "");
            facts.channels = stream.value("channels", 0);
            // ffprobe gives sample_rate and duration as strings, hence stoi and stod with "0" when
            // they are missing.
            facts.sampleRate = std::stoi(stream.value("sample_rate", "0"));
        }
    }
    facts.durationSeconds = std::stod(json["format"].value("duration", "0"));
    facts.indexFirst = indexFirst(file);
    return facts;
}

} // namespace quillmark::test
