/*
 * Drives the later export phases of a pack end to end with the real media tools and then reads
 * back everything they delivered. It builds a master, stems, transcript, beats, social versions
 * and motions through the fixture helpers and fills the shared `run` as the still pass would leave
 * it. It then calls the motion, stem, vertical, manifest, delivery-document and contact-sheet
 * steps on that one `run`, in order. Each recorded file is probed for codec and size, the order of
 * record kinds is checked, the listed files are compared with the disk, and the manifest and the
 * contact-sheet PDF are read back.
 */
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <QImage>

#include <gtest/gtest.h>

#include "export/clips/ClipProbe.h"
#include "export/pack/PackDeliveryDocuments.h"
#include "export/pack/PackExportEndToEndFixture.h"
#include "export/pack/PackLaterSteps.h"
#include "export/pack/PackManifests.h"
#include "export/pack/PackMotionPass.h"
#include "export/pack/PackPhasesFixture.h"
#include "export/pack/PackSheetAndGallery.h"
#include "export/pack/PackStems.h"
#include "export/pack/PackVerticalPass.h"
#include "ingest/IngestFiles.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonCoding.h"
#include "support/DocumentTools.h"
#include "support/MediaFixtures.h"

namespace quillmark::test {
namespace {

namespace fs = std::filesystem;

// The picture size a delivered file must have, by its record's kind.
std::pair<int, int> expectedSize(const std::string& kind) {
    // Vertical and story renders are portrait 1080x1920 whatever the master's shape.
    if (kind == "motion_ig-story" || kind == "vertical_mp4")
        return {1080, 1920};
    // Plain and lyric motion MP4s keep the 320x240 picture.
    if (kind == "motion_mp4" || kind == "motion_mp4_lyrics")
        return {320, 240};
    // {0, 0} means no fixed size; the loop below then checks GIFs and audio by codec instead.
    return {0, 0};
}

TEST_F(PackPhasesTest, ARealRunOfTheLaterPhasesDeliversReadableFiles) {
    QM_REQUIRE_FFMPEG();
    QM_REQUIRE_POPPLER();
    // The phases and the checks below run external media and PDF tools, such as `pdfinfo` at the
    // end.
    QM_REQUIRE_PACK_MEDIA_TOOLS();

    // The end-to-end pack's master, stems, transcript, beat, verticals and motions.
    const PackMedia media = makePackMedia(temp.path());
    ASSERT_FALSE(media.master.empty() || media.vocals.empty() || media.instrumental.empty());
    const QuillmarkProject pack = packProject(media);
    run.master = media.master;
    run.readableMaster = run.master;
    run.hasVideoTrack = true;
    // A 3-second master is what cuts the third motion short (see the 0.5 s check on record 8).
    run.masterDuration = 3;
    run.project.sourceDisplayName = pack.sourceDisplayName;
    run.project.transcript = pack.transcript;
    run.project.actionBeats = pack.actionBeats;
    run.project.vocalStemPath = pack.vocalStemPath;
    run.project.instrumentalStemPath = pack.instrumentalStemPath;
    run.project.socialVersions = pack.socialVersions;

    run.options.includeMP4 = true;
    run.options.includeGIF = true;
    run.options.socialFormats = {SocialFormat::igFeed, SocialFormat::igStory};
    run.options.includeTranscript = true;
    run.options.includeContactSheet = true;
    run.options.includeProofs = true;
    run.clipSocialFormats = run.options.verticalSocialFormats();
    // The third motion runs past the master's end and is cut there.
    run.motions = pack.motions;

    // Two stills as the still pass leaves them.
    for (const char* name : {"a.jpg", "b.jpg"}) {
        QImage still(320, 240, QImage::Format_RGB32);
        still.fill(Qt::darkCyan);
        const fs::path file = folder(PackFolder::stills) / name;
        ASSERT_TRUE(still.save(QString::fromStdString(file.string()), "JPEG"));
        run.files.push_back(file);
        run.contactImages.push_back({file, std::string("00:00  ") + name});
    }
    // The two stills count as steps already done, so `done` starts at 2 and can reach `total` only
    // if every later step advances it once.
    run.total = 2 + MediaExporter::laterPhaseStepCount(run);
    run.done = 2;

    MediaExporter::writeMotionClips(run);
    MediaExporter::copyStems(run);
    MediaExporter::writeVerticals(run);
    MediaExporter::writeManifests(run);
    MediaExporter::writeDeliveryDocuments(run);
    MediaExporter::writeContactSheetAndProofGallery(run);

    // Nothing was skipped, so the counter meets the reserved total.
    EXPECT_EQ(run.done, run.total);
    ASSERT_FALSE(reports.empty());
    // The last report is the proof gallery's, at fraction 1.0 with the counter at `total`.
    EXPECT_EQ(reports.back(), (PackReport{"Writing proof gallery", 1.0, run.total}));
    EXPECT_EQ(run.verticalsWritten, 2);
    EXPECT_EQ(run.stemsCopied, 2);

    std::vector<std::string> kinds;
    for (const ExportManifestRecord& record : run.records) {
        SCOPED_TRACE(record.file);
        kinds.push_back(record.kind);
        const fs::path file = staging() / record.file;
        ASSERT_TRUE(fs::is_regular_file(file));
        const ClipFacts facts = probeClip(file);
        const auto [width, height] = expectedSize(record.kind);
        if (width > 0) {
            EXPECT_EQ(facts.videoCodec, "h264");
            EXPECT_EQ(facts.width, width);
            EXPECT_EQ(facts.height, height);
        } else if (record.kind.find("gif") != std::string::npos) {
            EXPECT_EQ(facts.videoCodec, "gif");
            EXPECT_GT(facts.width, 0);
            EXPECT_LE(facts.width, 320);
        } else {
            EXPECT_EQ(facts.audioCodec, "pcm_s16le");
            EXPECT_EQ(facts.channels, 2);
        }
    }
    // Records appear in call order: motions first, each as MP4, GIF and any lyric and story
    // versions, then the two stems, then the verticals.
    EXPECT_EQ(kinds, (std::vector<std::string>{
                         "motion_mp4", "motion_gif", "motion_ig-story", // first motion
                         "motion_mp4", "motion_gif", "motion_mp4_lyrics", "motion_gif_lyrics",
                         "motion_ig-story", "motion_mp4", "motion_gif", "motion_ig-story", // cut at the end
                         "vocal_stem", "instrumental_stem", "vertical_mp4", "vertical_mp4"}));
    // Index 8 is the third motion's MP4 (0–2 first motion, 3–7 second). Its recorded length is 0.5
    // s, and the probed file must agree within 0.15 s.
    EXPECT_DOUBLE_EQ(*run.records[8].duration, 0.5);
    EXPECT_NEAR(probeClip(staging() / run.records[8].file).durationSeconds, 0.5, 0.15);

    // Exactly the listed files are on disk: no scratch file and no half-written copy.
    std::vector<std::string> listed = listedFiles();
    // Sorted so the comparison with the disk ignores the order in which files were listed.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(filesOnDisk(), listed);

    const Json manifest = parseJson(readFileContents(folder(PackFolder::delivery) / "manifest.json"));
    EXPECT_EQ(manifest["records"].size(), run.records.size());
    // The manifest's source is the project's `sourceDisplayName`, copied into `run` above.
    EXPECT_EQ(manifest["source"], "Glass Hours master.mov");
    const ToolRun info = runTool("pdfinfo", {(folder(PackFolder::delivery) / "contact-sheet.pdf").string()});
    EXPECT_EQ(info.exitCode, 0) << info.errors;
    // `pdfinfo` must report exactly one page for the contact sheet.
    EXPECT_TRUE(std::regex_search(info.output, std::regex("\\nPages: +1\\n"))) << info.output;
}

} // namespace
} // namespace quillmark::test
