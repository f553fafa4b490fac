// Times the audio analysis of 3-minute files, each as a fraction of the
// audio's own duration:
//  - the energy map of a song (an AAC stereo mix at 44.1 kHz, as the
//    extraction writes it), and the extraction of that song's audio for
//    reference. Goal: the energy map under 2% of real time.
// Usage:
//   quillmark_bench_audio_analysis [--rounds N]
// With more rounds the fastest time of each is reported.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "ToolRun.h"
#include "analysis/audio/AudioActionAnalyzer.h"

namespace fs = std::filesystem;
using namespace quillmark;

namespace {

constexpr int songSeconds = 180;
constexpr double energyGoal = 0.02;

template <typename Work> double secondsOf(Work&& work) {
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// A song-like mix: a beating chord under noise, swelling and falling every few seconds.
fs::path makeSong(const fs::path& work) {
    const fs::path song = work / "song.m4a";
    bench::runTimed(
        bench::ffmpegWith(
            {"-f", "lavfi", "-i",
             fmt::format("aevalsrc=exprs='(0.5+0.4*sin(2*PI*0.3*t))*(sin(2*PI*220*t)+0.5*sin(2*PI*277*t)"
                         "+0.3*sin(2*PI*330*t))/2|(0.5+0.4*cos(2*PI*0.3*t))*sin(2*PI*165*t)/2'"
                         ":sample_rate=44100:duration={}",
                         songSeconds),
             "-f", "lavfi", "-i", fmt::format("anoisesrc=duration={}:amplitude=0.05", songSeconds),
             "-filter_complex", "[0:a][1:a]amix=inputs=2:duration=first", "-ac", "2", "-c:a", "aac", "-b:a",
             "192k", song.string()}),
        work / "make-song.log");
    return song;
}

void benchEnergy(const fs::path& work, int rounds) {
    fmt::print("Making a {} s song ...\n", songSeconds);
    const fs::path song = makeSong(work);
    const AudioActionAnalyzer analyzer;

    double extraction = 1e9;
    double energy = 1e9;
    std::size_t windows = 0;
    for (int round = 0; round < rounds; ++round) {
        fs::path extracted;
        extraction = std::min(extraction, secondsOf([&] { extracted = analyzer.extractAudio(song); }));
        energy = std::min(energy, secondsOf([&] {
                              windows = AudioActionAnalyzer::energySamples(extracted, songSeconds).size();
                          }));
        AudioActionAnalyzer::removeExtractedAudio(extracted);
    }
    fmt::print("{:<22} {:7.3f} s   {:6.3f}% of real time\n", "audio extraction", extraction,
               100.0 * extraction / songSeconds);
    fmt::print("{:<22} {:7.3f} s   {:6.3f}% of real time   goal < {:.1f}%   {}   ({} windows)\n",
               "energy map", energy, 100.0 * energy / songSeconds, 100.0 * energyGoal,
               energy / songSeconds < energyGoal ? "met" : "MISSED", windows);
}

// --- transcription ---
// Transcription of a 3-minute spoken file (espeak-ng, 16 kHz mono WAV) by the
// analysis, beside `pocketsphinx_continuous -infile` on the same file. The
// whole analysis (extraction, energy map, chunk files, recognition) is timed
// cold (the first run in the process loads one speech model per chunk at
// work) and warm (models loaded), and its chunk recognition alone.
// Goal: the analysis no slower than the command.
constexpr int speechSeconds = 180;

fs::path makeSpeech(const fs::path& work) {
    const char* sentences[] = {
        "We gathered here today to celebrate a promise between two people.",
        "The morning light came through the windows of the old church.",
        "I will stand beside you in the quiet days and in the loud ones.",
        "Every song we danced to still plays somewhere in my head.",
        "Thank you all for travelling so far to be with us tonight.",
    };
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += std::string(sentences[i % 5]) + " ";
    const fs::path spoken = work / "spoken.wav";
    bench::runTimed({"espeak-ng", "-w", spoken.string(), text}, work / "espeak.log");
    const fs::path speech = work / "speech-16k.wav";
    bench::runTimed(
        bench::ffmpegWith({"-i", spoken.string(), "-af", "apad", "-t", std::to_string(speechSeconds), "-ar",
                           "16000", "-ac", "1", "-c:a", "pcm_s16le", speech.string()}),
        work / "make-speech.log");
    return speech;
}

std::size_t wordsIn(const std::vector<TranscriptSegment>& segments) {
    std::size_t words = 0;
    for (const TranscriptSegment& segment : segments) {
        bool inWord = false;
        for (char c : segment.text) {
            const bool blank = c == ' ' || c == '\n' || c == '\t';
            words += !blank && !inWord;
            inWord = !blank;
        }
    }
    return words;
}

// Words of the hypothesis lines the command printed.
std::size_t wordsInLog(const fs::path& log) {
    std::ifstream in(log);
    std::size_t words = 0;
    for (std::string word; in >> word;)
        ++words;
    return words;
}

void benchTranscription(const fs::path& work, int rounds) {
    if (!bench::onPath("espeak-ng") || !bench::onPath("pocketsphinx_continuous")) {
        fmt::print("transcription: skipped (espeak-ng and pocketsphinx_continuous are needed)\n");
        return;
    }
    fmt::print("Making {} s of speech ...\n", speechSeconds);
    const fs::path speech = makeSpeech(work);
    const AudioActionAnalyzer analyzer;

    const fs::path commandLog = work / "pocketsphinx.log";
    double command = 1e9;
    for (int round = 0; round < rounds; ++round)
        command = std::min(command, bench::runTimed({"pocketsphinx_continuous", "-infile", speech.string(),
                                                     "-logfn", "/dev/null"},
                                                    commandLog));

    AudioAnalysis analysis;
    const double cold = secondsOf([&] { analysis = analyzer.analyze(speech, speechSeconds); });
    double warm = 1e9;
    for (int round = 0; round < rounds; ++round)
        warm = std::min(warm, secondsOf([&] { analysis = analyzer.analyze(speech, speechSeconds); }));

    const fs::path extracted = analyzer.extractAudio(speech);
    const auto recognizer = AudioActionAnalyzer::makeRecognizer();
    std::vector<TranscriptSegment> words;
    double chunks = 1e9;
    for (int round = 0; round < rounds; ++round)
        chunks = std::min(chunks, secondsOf([&] {
                              words = analyzer.transcribe(extracted, *recognizer, false, speechSeconds, {});
                          }));
    AudioActionAnalyzer::removeExtractedAudio(extracted);

    auto line = [](const char* what, double seconds, double reference) {
        fmt::print("{:<34} {:7.2f} s   {:6.2f}% of real time   {:5.2f}x the command\n", what, seconds,
                   100.0 * seconds / speechSeconds, seconds / reference);
    };
    fmt::print("transcription of {} s of speech in {} chunks\n", speechSeconds,
               analyzer.chunkRanges(speechSeconds).size());
    line("pocketsphinx_continuous -infile", command, command);
    line("analysis, cold", cold, command);
    line("analysis, warm", warm, command);
    line("chunk recognition alone, warm", chunks, command);
    fmt::print("words: command {}, analysis {} in {} lines (status {}), chunks {}\n", wordsInLog(commandLog),
               wordsIn(analysis.segments), analysis.segments.size(), rawValue(analysis.status), words.size());
    fmt::print("goal: the analysis no slower than the command: {}\n", cold <= command ? "met" : "MISSED");
}
// --- end transcription ---

} // namespace

int main(int argc, char** argv) {
    int rounds = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
    if (!bench::onPath("ffmpeg")) {
        fmt::print(stderr, "ffmpeg is not on PATH; no audio can be made.\n");
        return 1;
    }
    fs::path work;
    try {
        work = bench::makeWorkFolder();
        bench::isolateUserFolders(work);
        fmt::print("{} cores; work folder {}\n", std::thread::hardware_concurrency(), work.string());
        benchEnergy(work, rounds);
        // --- transcription ---
        benchTranscription(work, rounds);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        std::error_code ignored;
        fs::remove_all(work, ignored);
        return 1;
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
