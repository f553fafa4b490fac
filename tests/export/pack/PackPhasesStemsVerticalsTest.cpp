/*
 * Checks the stem-copy and vertical passes with an injected renderer and small files, without real
 * media tools. Stems are copied byte for byte under a prefix derived from the artist and song. A
 * stem that cannot be copied is left out without leaving any file behind. Verticals render
 * concurrently through `run.entry.writeSocialVersion`. A failed vertical leaves a gap in the
 * numbering but no files. A stop raised inside a render ends the pass with `Cancelled` and removes
 * what it wrote. Each test resets `run.records` and `run.files` itself, and compares
 * `listedFiles`, `recordedFiles` and `filesOnDisk` so that no scratch or partial file escapes.
 */
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/pack/PackPhasesFixture.h"
#include "export/pack/PackStems.h"
#include "export/pack/PackVerticalPass.h"
#include "ingest/IngestFiles.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark::test {
namespace {

namespace fs = std::filesystem;

TEST_F(PackPhasesTest, StemsAreCopiedWholeUnderThePacksPrefix) {
    struct NameCase {
        const char* artist;
        const char* song;
        const char* prefix;
    };
    const fs::path vocals = temp.path() / "vocals.m4a";
    const fs::path instrumental = temp.path() / "instrumental.flac";
    // 70000 bytes, so a copy cut short would show in the byte comparison below.
    writeFile(vocals, std::string(70000, 'v'));
    writeFile(instrumental, "instrumental bytes");
    // Both stem records take the master's duration, 184.5, as their length.
    run.masterDuration = 184.5;
    // The prefix comes from the artist when there is one ("&" and the spaces fold into single
    // hyphens), else from the song, else "untitled-project".
    for (const NameCase c : {NameCase{"Blue & The Tides", "Glass", "blue-the-tides"},
                             NameCase{"", "Glass", "glass"}, NameCase{"", "", "untitled-project"}}) {
        SCOPED_TRACE(c.prefix);
        // The stems folder and the run's lists are reset so each case starts empty.
        fs::remove_all(folder(PackFolder::stems));
        fs::create_directory(folder(PackFolder::stems));
        run.records.clear();
        run.files.clear();
        run.project.artist = c.artist;
        run.project.song = c.song;
        run.project.vocalStemPath = vocals.string();
        run.project.instrumentalStemPath = instrumental.string();

        MediaExporter::copyStems(run);

        const std::string prefix = c.prefix;
        // The copies are named `.wav` even when the source is `.m4a` or `.flac`; the bytes are
        // copied unchanged, as checked below.
        EXPECT_EQ(run.records, (std::vector<ExportManifestRecord>{
                                   {"vocal_stem", "06_Stems/" + prefix + "-vocals.wav", 0, 184.5, 0,
                                    "Vocal stem", std::nullopt, std::nullopt},
                                   {"instrumental_stem", "06_Stems/" + prefix + "-instrumental.wav", 0, 184.5,
                                    0, "Instrumental stem", std::nullopt, std::nullopt}}));
        EXPECT_EQ(listedFiles(), recordedFiles());
        EXPECT_EQ(run.stemsCopied, 2);
        EXPECT_EQ(readBytes(folder(PackFolder::stems) / (prefix + "-vocals.wav")), readBytes(vocals));
        EXPECT_EQ(readBytes(folder(PackFolder::stems) / (prefix + "-instrumental.wav")),
                  readBytes(instrumental));
    }
    // Copying stems sends no progress report and does not advance the counter.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(run.done, 0);
}

TEST_F(PackPhasesTest, StemsThatCannotBeCopiedAreLeftOutAndTouchNothing) {
    const fs::path stem = temp.path() / "stem.wav";
    writeFile(stem, "stem");
    const fs::path stems = folder(PackFolder::stems);
    struct StemCase {
        const char* name;
        std::string vocals;
        std::string instrumental;
        bool plantFolderAtVocals;
        std::vector<std::string> recorded;
    };
    // The same source named twice is copied twice. A folder given as a stem is skipped. A missing
    // path and an empty path both yield nothing. A folder already sitting at the vocal target
    // blocks only the vocal copy.
    const std::vector<StemCase> cases = {
        {"one file named twice",
         stem.string(),
         stem.string(),
         false,
         {"06_Stems/blue-harbor-vocals.wav", "06_Stems/blue-harbor-instrumental.wav"}},
        {"a folder as the stem",
         temp.path().string(),
         stem.string(),
         false,
         {"06_Stems/blue-harbor-instrumental.wav"}},
        {"a missing stem and no stem", (temp.path() / "gone.wav").string(), "", false, {}},
        {"a folder planted at the target",
         stem.string(),
         stem.string(),
         true,
         {"06_Stems/blue-harbor-instrumental.wav"}},
    };
    for (const StemCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(stems);
        fs::create_directory(stems);
        if (c.plantFolderAtVocals)
            writeTextFile(stems / "blue-harbor-vocals.wav" / "keep.txt", "mine");
        run.records.clear();
        run.files.clear();
        run.project.vocalStemPath = c.vocals;
        run.project.instrumentalStemPath = c.instrumental;

        MediaExporter::copyStems(run);

        EXPECT_EQ(recordedFiles(), c.recorded);
        EXPECT_EQ(listedFiles(), c.recorded);
        // `stemsCopied` counts only the copies that were recorded.
        EXPECT_EQ(run.stemsCopied, static_cast<std::int64_t>(c.recorded.size()));
        std::vector<std::string> expectedOnDisk = c.recorded;
        if (c.plantFolderAtVocals)
            expectedOnDisk.push_back("06_Stems/blue-harbor-vocals.wav/keep.txt");
        std::sort(expectedOnDisk.begin(), expectedOnDisk.end());
        EXPECT_EQ(filesOnDisk(), expectedOnDisk); // no hidden partial copy anywhere
    }
}

// A 15-second social range starting at `start`, kept unless `kept` is false.
SocialVersion version(CaptionStyle style, SocialLook look, SocialFraming framing, double start,
                      bool kept = true) {
    SocialVersion v;
    v.captionStyle = style;
    v.look = look;
    v.framing = framing;
    v.rangeStart = start;
    v.rangeDuration = 15;
    v.isKept = kept;
    return v;
}

TEST_F(PackPhasesTest, AFailedVerticalLeavesAGapAndNoFiles) {
    run.project.artist = "";
    run.project.song = "";
    // The fourth version is not kept, so three verticals are rendered, numbered 01 to 03 in list
    // order.
    run.project.socialVersions = {
        version(CaptionStyle::karaoke, SocialLook::film, SocialFraming::closeup, 4),
        version(CaptionStyle::block, SocialLook::night, SocialFraming::wide, 8),
        version(CaptionStyle::karaoke, SocialLook::film, SocialFraming::closeup, 12.5),
        version(CaptionStyle::clean, SocialLook::wash, SocialFraming::story, 20, false),
    };
    run.done = 7;
    // 7 of 20 gives the 0.35 fraction seen in the reports.
    run.total = 20;
    // Verticals are rendered side by side: the second one fails.
    std::mutex mutex;
    std::vector<std::string> rendered;
    run.entry.writeSocialVersion = [&](const SocialVersion&, const std::vector<fs::path>& sources,
                                       const fs::path& audio, const std::vector<TranscriptSegment>&,
                                       const fs::path& destination, std::stop_token) {
        // Each render gets the master as its only picture source and as its audio.
        EXPECT_EQ(sources, std::vector<fs::path>{run.master});
        EXPECT_EQ(audio, run.master);
        {
            const std::lock_guard lock(mutex);
            rendered.push_back(destination.filename().string());
        }
        // The composer's hidden picture first, then the file itself.
        writeFile(destination.parent_path() / ("." + destination.stem().string() + "-video.mp4"));
        writeFile(destination);
        if (destination.filename().string().find("-vertical-02-") != std::string::npos)
            throw std::runtime_error("The vertical could not be written.");
        fs::remove(destination.parent_path() / ("." + destination.stem().string() + "-video.mp4"));
    };

    MediaExporter::writeVerticals(run);

    // Renders run side by side, so their order is sorted before comparing.
    std::sort(rendered.begin(), rendered.end());
    EXPECT_EQ(rendered, (std::vector<std::string>{"untitled-project-vertical-01-karaoke-film-close-up.mp4",
                                                  "untitled-project-vertical-02-block-night-wide.mp4",
                                                  "untitled-project-vertical-03-karaoke-film-close-up.mp4"}));
    // Vertical 02 sends no report and does not advance `done`, while 01 and 03 keep their numbers,
    // leaving a gap in the numbering.
    EXPECT_EQ(reports, (std::vector<PackReport>{{"Writing 9:16 verticals 1/3", 0.35, 7},
                                                {"Writing 9:16 verticals 3/3", 0.35, 7}}));
    EXPECT_EQ(run.verticalsWritten, 2);
    EXPECT_EQ(run.done, 7);
    EXPECT_EQ(run.records,
              (std::vector<ExportManifestRecord>{
                  {"vertical_mp4", "05_Verticals/untitled-project-vertical-01-karaoke-film-close-up.mp4", 4,
                   15, 0, "Karaoke · Film · Close-up", std::nullopt, std::nullopt},
                  {"vertical_mp4", "05_Verticals/untitled-project-vertical-03-karaoke-film-close-up.mp4",
                   12.5, 15, 0, "Karaoke · Film · Close-up", std::nullopt, std::nullopt}}));
    EXPECT_EQ(listedFiles(), recordedFiles());
    // Neither the failed MP4 nor its scratch file remain on disk.
    EXPECT_EQ(filesOnDisk(), recordedFiles());
    // Numbers are padded to two digits, but 100 is written in full.
    EXPECT_EQ(MediaExporter::verticalFileName("x", 100, run.project.socialVersions[1]),
              "x-vertical-100-block-night-wide.mp4");
}

TEST_F(PackPhasesTest, AStopDuringTheVerticalsEndsThePassAtItsNextCheck) {
    run.project.socialVersions = {
        version(CaptionStyle::clean, SocialLook::natural, SocialFraming::story, 0),
        version(CaptionStyle::poster, SocialLook::contrast, SocialFraming::center, 5),
        version(CaptionStyle::block, SocialLook::night, SocialFraming::wide, 10)};
    // Two render side by side; the third can begin only after one of them
    // stopped the export, so it never begins.
    run.clipWorkers = 2;
    std::mutex mutex;
    std::vector<std::string> rendered;
    run.entry.writeSocialVersion = [&](const SocialVersion&, const std::vector<fs::path>&, const fs::path&,
                                       const std::vector<TranscriptSegment>&, const fs::path& destination,
                                       std::stop_token) {
        {
            const std::lock_guard lock(mutex);
            rendered.push_back(destination.filename().string());
        }
        writeFile(destination);
        stop.request_stop();
        throw Cancelled();
    };

    // The pass lets `Cancelled` through instead of recording a gap.
    EXPECT_THROW(MediaExporter::writeVerticals(run), Cancelled);

    EXPECT_GE(rendered.size(), 1u);
    EXPECT_LE(rendered.size(), 2u);
    for (const std::string& name : rendered)
        EXPECT_EQ(name.find("-vertical-03-"), std::string::npos);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(run.records.empty());
    // The files written before the stop are gone too: no records, no reports, nothing on disk.
    EXPECT_TRUE(filesOnDisk().empty());
}

} // namespace
} // namespace quillmark::test
