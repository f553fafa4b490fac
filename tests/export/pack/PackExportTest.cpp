/*
 * Runs exportPack end to end on small generated media and checks the finished pack. The checks
 * cover its folder and files, the stills' pictures and sizes, the progress reports and their
 * fractions, and the result's counters and skipped units. They also cover what is left in the
 * output folder after failures, cancels and name races. A suite-wide setup builds a four-second
 * colour master, an audio-only song and a truncated copy once. Each test then gets a temp home
 * with an output folder and a thumbnail folder, options with every extra output off, and entry
 * points it can replace to inject failures. The last tests call the PackCommit move and flush
 * helpers directly.
 */
#include "export/pack/PackExport.h"

#include <algorithm>
#include <set>
#include <utility>

#include <QColor>
#include <QImage>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/actions/PackExportAction.h"
#include "export/clips/MediaExporterError.h"
#include "export/pack/PackCommit.h"
#include "log/StudioLog.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/ErrorDetails.h"
#include "platform/media/ColourMasters.h"
#include "platform/media/MediaError.h"
#include "stills/upscale/LocalUpscalerError.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace MediaExporter;
using Reports = std::vector<std::pair<std::string, double>>;

// Returns the sorted names of the folder's direct children, so tests can compare contents whatever
// order the directory lists them in.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every regular file below `folder`, hidden ones included.
std::set<fs::path> filesBelow(const fs::path& folder) {
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(entry.path());
    return files;
}

// Writes a solid-colour picture after making its parent folders; a failed save stops only this
// helper, through the fatal assertion.
void writePicture(const fs::path& path, int width, int height, QColor colour) {
    fs::create_directories(path.parent_path());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string())));
}

// Returns a null QImage, sized 0 × 0, when the file cannot be decoded.
QImage decoded(const fs::path& path) {
    return QImage(QString::fromStdString(path.string()));
}

// The file names of the finishing documents a pack can hold.
const std::set<std::string> documentNames = {
    "manifest.json",   "manifest.csv",   "DELIVERY.txt",      "transcript.srt", "transcript.vtt",
    "action-map.json", "action-map.csv", "contact-sheet.pdf", "index.html",     "README.txt"};

// The result's files that are not finishing documents: its stills and clips.
std::vector<fs::path> picturesIn(const MediaExportResult& result) {
    // Keeps the result's order, so index 0 is the first still or clip written.
    std::vector<fs::path> pictures;
    for (const fs::path& file : result.files)
        if (!documentNames.contains(file.filename().string()))
            pictures.push_back(file);
    return pictures;
}

// The reports of the finishing documents after `done` of `total` units, with
// the transcript and contact sheet on (the defaults) and the gallery when
// proofs are written.
Reports documentReports(int done, int total, bool proofs = false) {
    // Documents take 8 units. With done 2 of 10, the manifests report 0.3 and 0.4 and the delivery
    // notes 0.5. The transcript and action-map set jumps four units to 0.9, and the contact sheet
    // ends at 1.0. The gallery adds two more units after that.
    const auto at = [total](int units) { return static_cast<double>(units) / total; };
    Reports reports{{"Writing manifests", at(done + 1)},
                    {"Writing manifests", at(done + 2)},
                    {"Writing delivery notes", at(done + 3)},
                    {"Writing transcript and action map", at(done + 7)},
                    {"Creating contact sheet", at(done + 8)}};
    if (proofs)
        reports.emplace_back("Writing proof gallery", at(done + 10));
    return reports;
}

Reports concat(Reports head, const Reports& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Returns the caught error so a test can check its case, and any other exception type passes
// through. If nothing is thrown, it records a failure and throws logic_error, so the caller does
// not go on with a made-up error.
template <class Error> Error thrownBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& error) {
        return error;
    }
    ADD_FAILURE() << "the expected error was not thrown";
    throw std::logic_error("no error");
}

// A four-second 320 × 180 colour-seconds master (red, green, blue, white),
// an audio-only M4A and a cut-off copy of the master, shared by the suite.
class PackExportTest : public test::TempHomeTest {
  protected:
    static void SetUpTestSuite() {
        // Without media tools nothing is built and the shared paths stay empty.
        if (!test::mediaToolsAvailable())
            return;
        folder_ = new test::TempDir;
        master_ = test::colourSecondsMaster(folder_->path(), 4, 320, 180);
        song_ =
            test::makeMedia(folder_->path(), "song.m4a", test::args({test::testTone(4), {"-c:a", "aac"}}));
        truncated_ = folder_->path() / "truncated.mp4";
        const std::string bytes = readFileContents(master_);
        // The truncated copy keeps only the first third of the master's bytes.
        writeFileAtomically(truncated_, std::string_view(bytes).substr(0, bytes.size() / 3));
    }
    static void TearDownTestSuite() {
        // Deleting the temp folder removes the shared media with it.
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        QM_REQUIRE_FFMPEG();
        fs::create_directories(out);
        project.artist = "Demo";
        project.sourceWidth = 320;
        project.sourceHeight = 180;
        project.sourceDuration = 4;
        // Every extra output is off, so by default a pack holds only stills and documents, and
        // each still is one progress unit.
        options.socialFormats = {};
        options.includeSquareCrop = false;
        options.includePortraitCrop = false;
        options.includeProofs = false;
        options.includePrint = false;
        options.includeMP4 = false;
        options.includeGIF = false;
    }

    // Adds a selected, uncropped still. A thumbnail name makes thumbs/name its preview, and tests
    // place full-size copies under thumbs/Full with the same name. The returned reference points
    // into project.frames, so it holds only until the next addStill.
    CandidateFrame& addStill(double seconds, const std::string& thumbnail = {}) {
        CandidateFrame still;
        still.id = Uuid::random();
        still.timestamp = seconds;
        still.isSelected = true;
        still.cropMode = FrameCropMode::source;
        if (!thumbnail.empty())
            still.thumbnailPath = (thumbs / thumbnail).string();
        project.frames.push_back(still);
        return project.frames.back();
    }

    PackProgress recorder() {
        return
            [this](const std::string& message, double fraction) { reports.emplace_back(message, fraction); };
    }

    MediaExportResult exportFrom(const fs::path& master, const PackProgress& progress,
                                 std::stop_token stop = {}) {
        // Every export writes below out, caches under the temp home and uses the fixture's entry
        // points, which tests replace to inject failures.
        return exportPack(master, out, project, studio, options, LibraryLocations{}, temp.home() / "cache",
                          progress, std::move(stop), entry);
    }
    MediaExportResult exportFrom(const fs::path& master) { return exportFrom(master, recorder()); }

    static inline test::TempDir* folder_ = nullptr;
    static inline fs::path master_;
    static inline fs::path song_;
    static inline fs::path truncated_;

    fs::path out = temp.home() / "out";
    fs::path thumbs = temp.home() / "thumbs";
    QuillmarkProject project;
    StudioProfile studio;
    ExportOptions options;
    PackExportEntryPoints entry;
    Reports reports;
};

TEST_F(PackExportTest, StillsComeFromTheMasterOnceAndFromTheirSavedFullStillsAfter) {
    addStill(0.5, "a.jpg");
    addStill(1.5, "b.jpg");

    // Two stills, three always-written documents, the transcript set (4 at
    // once) and the contact sheet: 10 units.
    const MediaExportResult first = exportFrom(master_);
    // Each still reports once at its start and once after its unit: 0.0 and 0.1 for the first, 0.1
    // and 0.2 for the second. The documents then follow from 2 of 10.
    EXPECT_EQ(reports, concat(Reports{{"Exporting still 1 of 2", 0.0},
                                      {"Exporting still 1 of 2", 0.1},
                                      {"Exporting still 2 of 2", 0.1},
                                      {"Exporting still 2 of 2", 0.2}},
                              concat(documentReports(2, 10), {{"Export complete", 1.0}})));
    // Only the finished pack folder is left in out, with no staging folder beside it.
    EXPECT_EQ(entries(out), std::vector<std::string>{"Demo"});
    EXPECT_EQ(first.outputURL, out / "Demo");
    const fs::path library = out / "Demo/02_Social_Library";
    const fs::path delivery = out / "Demo/04_Delivery";
    ASSERT_EQ(first.files,
              (std::vector<fs::path>{library / "demo-still-001-0m01s-source-original-320x180.jpg",
                                     library / "demo-still-002-0m02s-source-original-320x180.jpg",
                                     delivery / "manifest.json", delivery / "manifest.csv",
                                     delivery / "DELIVERY.txt", delivery / "transcript.srt",
                                     delivery / "transcript.vtt", delivery / "action-map.json",
                                     delivery / "action-map.csv", delivery / "contact-sheet.pdf"}));
    // The result lists every regular file in the pack, hidden ones included, so no stray file was
    // written.
    EXPECT_EQ(filesBelow(first.outputURL), std::set<fs::path>(first.files.begin(), first.files.end()));
    // Each still shows its own second of the master, at the master's size.
    const test::Rgb expected[] = {test::secondColour(0), test::secondColour(1)};
    for (std::size_t i = 0; i < 2; ++i) {
        const QImage still = decoded(first.files[i]);
        ASSERT_EQ(still.size(), QSize(320, 180));
        // The still at 0.5 s lies in the master's first second and the one at 1.5 s in its second,
        // so each centre pixel must match that second's colour.
        EXPECT_TRUE(test::near(still.pixel(160, 90), expected[i])) << i;
    }
    EXPECT_EQ(first.savedStillFallbackCount, 0);
    // The grabs were kept as the stills' saved full stills, without leftovers.
    EXPECT_EQ(entries(thumbs / "Full"), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(decoded(thumbs / "Full/b.jpg").size(), QSize(320, 180));

    reports.clear();
    // The saved full stills now exist, so this export reads them instead of the master. Because
    // Demo already exists, the pack is named Demo-2.
    const MediaExportResult second = exportFrom(master_);
    EXPECT_EQ(reports, concat(Reports{{"Exporting still 1 of 2, using the saved full still", 0.0},
                                      {"Exporting still 1 of 2, using the saved full still", 0.1},
                                      {"Exporting still 2 of 2, using the saved full still", 0.1},
                                      {"Exporting still 2 of 2, using the saved full still", 0.2}},
                              concat(documentReports(2, 10), {{"Export complete", 1.0}})));
    EXPECT_EQ(second.outputURL, out / "Demo-2");
    EXPECT_EQ(second.savedStillFallbackCount, 2);
    EXPECT_EQ(second.savedFullStillCount, 2);
    EXPECT_EQ(second.savedPreviewCount, 0);

    // Without a progress callback the same pack is made.
    const MediaExportResult silent = exportFrom(master_, {});
    ASSERT_EQ(silent.files.size(), first.files.size());
    EXPECT_EQ(silent.files[1].filename(), first.files[1].filename());
    EXPECT_EQ(entries(out), (std::vector<std::string>{"Demo", "Demo-2", "Demo-3"}));
}

TEST_F(PackExportTest, OnlyAStillWhoseMasterFrameFailedGetsTheNoteAboutTheMaster) {
    addStill(0.5, "a.jpg");
    addStill(1.5, "b.jpg");
    // The first export stores each still's full picture, as an analysis does.
    exportFrom(master_);
    ASSERT_TRUE(fs::exists(thumbs / "Full/a.jpg"));
    // The pack is removed so the next export takes the name Demo again, as the result text shows.
    fs::remove_all(out / "Demo");

    // Saved full stills are taken first by design: nothing failed.
    const MediaExportResult afterAnalysis = exportFrom(master_);
    EXPECT_EQ(afterAnalysis.savedStillFallbackCount, 2);
    EXPECT_EQ(afterAnalysis.masterFrameFailureCount, 0);
    EXPECT_EQ(packExportResultText(afterAnalysis), "Content pack exported to Demo.");
    fs::remove_all(out / "Demo");

    // A master whose pictures after its first half are zeroed, its index
    // intact: the late still's frame read fails and its creative upscale
    // file stands in.
    std::string bytes = readFileContents(master_);
    // The picture data lies between mdat and the moov box after it. Zeroing from halfway up to
    // four bytes before moov's name damages only the later pictures and leaves moov's size field
    // whole.
    const std::size_t mdat = bytes.find("mdat");
    const std::size_t moov = bytes.find("moov", mdat);
    ASSERT_NE(mdat, std::string::npos);
    ASSERT_NE(moov, std::string::npos);
    const std::size_t from = mdat + (moov - mdat) / 2;
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from),
              bytes.begin() + static_cast<std::ptrdiff_t>(moov - 4), '\0');
    const fs::path broken = temp.home() / "broken.mp4";
    writeFileAtomically(broken, bytes);
    // At 3.5 s this still falls in the zeroed half and has no thumbnail, so its rescued picture is
    // its only other source.
    CandidateFrame& late = addStill(3.5);
    late.rescuedPath = (temp.home() / "rescued/late.png").string();
    writePicture(late.rescuedPath, 640, 360, Qt::red);
    const MediaExportResult failedFrame = exportFrom(broken);
    // There are three fallbacks: the two saved full stills and the rescued picture. Only the late
    // still's master read counts as a failure.
    EXPECT_EQ(failedFrame.savedStillFallbackCount, 3);
    EXPECT_EQ(failedFrame.masterFrameFailureCount, 1);
    EXPECT_EQ(packExportResultText(failedFrame),
              "Content pack exported to Demo. 1 still was copied from the picture already on this computer "
              "because the master frame could not be encoded.");
}

TEST_F(PackExportTest, AFullHdStillKeepsTheMastersSizeOrItsCrop) {
    const fs::path master = test::colourSecondsMaster(temp.home(), 1, 1920, 1080);
    project.sourceWidth = 1920;
    project.sourceHeight = 1080;
    addStill(0.2);
    CandidateFrame& portrait = addStill(0.6);
    portrait.cropMode = FrameCropMode::portrait;
    // The window spans 0.45 of the width and all of the height, so 0.45 × 1920 = 864 by 1080, a
    // 4:5 picture. The 0.6 s still is named 0m01s and the 0.2 s one 0m00s.
    portrait.manualCrops["4:5"] = FrameCropWindow{0.25, 0, 0.45, 1};
    options.stillFormat = StillFormat::png;

    const std::vector<fs::path> stills = picturesIn(exportFrom(master));
    ASSERT_EQ(stills.size(), 2u);
    EXPECT_EQ(stills[0].filename(), "demo-still-001-0m00s-source-original-1920x1080.png");
    EXPECT_EQ(stills[1].filename(), "demo-still-002-0m01s-4x5-original-864x1080.png");
    EXPECT_EQ(decoded(stills[0]).size(), QSize(1920, 1080));
    EXPECT_EQ(decoded(stills[1]).size(), QSize(864, 1080));
}

TEST_F(PackExportTest, AnAudioOnlyMasterExportsOnlyPicturesAlreadySaved) {
    addStill(0.5, "a.jpg");
    // Still a has a full-size saved copy at the master's 320 × 180.
    writePicture(thumbs / "Full/a.jpg", 320, 180, Qt::blue);
    addStill(2.0, "b.jpg"); // only a preview-sized thumbnail
    writePicture(thumbs / "b.jpg", 160, 90, Qt::green);
    CandidateFrame& rescued = addStill(3.0);
    rescued.rescuedPath = (temp.home() / "rescued/c.png").string();
    rescued.cropMode = FrameCropMode::square;
    writePicture(rescued.rescuedPath, 400, 300, Qt::red); // under 481 px: only the last resort

    // The song has no video, so only saved pictures can be used. Its 3 stills plus 8 document
    // units make 11.
    const MediaExportResult result = exportFrom(song_);
    // The skipped still adds nothing, so its share of the 11 units is never reached.
    EXPECT_EQ(reports, concat(Reports{{"Exporting still 1 of 3, using the saved full still", 0.0},
                                      {"Exporting still 1 of 3, using the saved full still", 1 / 11.0},
                                      {"Skipped 00:02.000. Quillmark could not read a full-resolution still.",
                                       1 / 11.0},
                                      {"Exporting still 3 of 3, using the saved full still", 1 / 11.0},
                                      {"Exporting still 3 of 3, using the saved full still", 2 / 11.0}},
                              concat(documentReports(2, 11), {{"Export complete", 1.0}})));
    // The saved copy and the rescued picture are counted; the skipped still is not.
    EXPECT_EQ(result.savedStillFallbackCount, 2);
    const std::vector<fs::path> stills = picturesIn(result);
    ASSERT_EQ(stills.size(), 2u);
    EXPECT_EQ(stills[0].filename(), "demo-still-001-0m01s-source-original-320x180.jpg");
    // The rescued picture is written as it is: neither cropped nor upscaled.
    EXPECT_EQ(stills[1].filename(), "demo-still-003-0m03s-1x1-original-400x300.jpg");
    EXPECT_EQ(decoded(stills[1]).size(), QSize(400, 300));
}

TEST_F(PackExportTest, AMasterWithoutUsableVideoEndsTheExportUnlessSomethingElseCanGo) {
    addStill(2.0, "b.jpg");
    // Nothing saved at all: the master is all there is.
    EXPECT_EQ(thrownBy<MediaExporterError>([&] { exportFrom(song_); }).value(),
              MediaExporterError::Case::invalidVideo);
    // The truncated copy is refused the same way, and neither attempt leaves anything in out.
    EXPECT_EQ(thrownBy<MediaExporterError>([&] { exportFrom(truncated_); }).value(),
              MediaExporterError::Case::invalidVideo);
    EXPECT_TRUE(entries(out).empty());

    // A preview-sized thumbnail passes the check but is never written.
    writePicture(thumbs / "b.jpg", 160, 90, Qt::green);
    // The check now passes, but the preview is too small to write, so the export fails at encoding
    // instead.
    EXPECT_EQ(thrownBy<MediaExporterError>([&] { exportFrom(song_); }).value(),
              MediaExporterError::Case::cannotEncodeImage);
    EXPECT_TRUE(entries(out).empty());

    // A motion to export lets the export go on without any still.
    project.frames.clear();
    MotionCandidate motion;
    motion.isSelected = true;
    motion.duration = 1;
    project.motions.push_back(motion);
    // With a selected motion and no stills, the truncated master no longer ends the export. No
    // still or clip is written, but the documents are.
    const MediaExportResult result = exportFrom(truncated_);
    EXPECT_TRUE(picturesIn(result).empty());
    EXPECT_FALSE(result.files.empty()); // the documents still describe the pack
    EXPECT_EQ(filesBelow(result.outputURL), std::set<fs::path>(result.files.begin(), result.files.end()));
    EXPECT_EQ(entries(out), std::vector<std::string>{"Demo"});
}

TEST_F(PackExportTest, AFullStillWithinEightPixelsOfTheMasterIsUsedAndNineIsNot) {
    // 0.85 × 320 = 272: a 264-pixel copy passes, a 263-pixel copy does not.
    for (const auto& [width, used] : {std::pair{264, true}, std::pair{263, false}}) {
        project.frames.clear();
        const std::string name = std::to_string(width) + ".jpg";
        addStill(1.5, name);
        // Only the saved copy's width changes between the two runs.
        writePicture(thumbs / "Full" / name, width, 100, Qt::magenta);
        reports.clear();
        const MediaExportResult result = exportFrom(master_);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front().first,
                  used ? "Exporting still 1 of 1, using the saved full still" : "Exporting still 1 of 1");
        const std::vector<fs::path> stills = picturesIn(result);
        ASSERT_EQ(stills.size(), 1u);
        // A used copy keeps its own width, while a refused one is replaced in the pack by a grab
        // at the master's 320.
        EXPECT_EQ(decoded(stills[0]).width(), used ? width : 320);
        // A copy that decodes is never replaced by the grab.
        EXPECT_EQ(decoded(thumbs / "Full" / name).width(), width);
    }
}

TEST_F(PackExportTest, ProofsAndSocialSizesAreCountedInOrderAfterTheirStill) {
    addStill(0.5);
    addStill(1.5);
    options.includeProofs = true;
    options.socialFormats = {SocialFormat::igFeed, SocialFormat::igPortrait};
    // The expected messages are built from the formats' own titles.
    const std::string feed = fmt::format("Writing {}", title(SocialFormat::igFeed));
    const std::string portrait = fmt::format("Writing {}", title(SocialFormat::igPortrait));

    // 2 × (still + proof + two sizes) = 8 units, then 10 of documents.
    const MediaExportResult result = exportFrom(master_);
    // Each still gives a start report, the proof's unit, the still's own unit, then one unit per
    // social size. The documents then begin at 8 of 18, gallery included.
    EXPECT_EQ(reports, concat(Reports{{"Exporting still 1 of 2", 0.0},
                                      {"Writing proofs", 1 / 18.0},
                                      {"Exporting still 1 of 2", 2 / 18.0},
                                      {feed, 3 / 18.0},
                                      {portrait, 4 / 18.0},
                                      {"Exporting still 2 of 2", 4 / 18.0},
                                      {"Writing proofs", 5 / 18.0},
                                      {"Exporting still 2 of 2", 6 / 18.0},
                                      {feed, 7 / 18.0},
                                      {portrait, 8 / 18.0}},
                              concat(documentReports(8, 18, true), {{"Export complete", 1.0}})));
    EXPECT_EQ(filesBelow(result.outputURL), std::set<fs::path>(result.files.begin(), result.files.end()));

    // A proof whose mark could not be drawn is skipped, never written unmarked.
    reports.clear();
    // Proofs are drawn on the encoding pool in any order: the first still's is
    // known by its colour (the master is red in its first second).
    entry.watermarkedProof = [](const QImage& image, std::string_view text, std::string_view caption,
                                const std::optional<QImage>& logo, double opacity) {
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        // A strongly red centre marks the first still. Its proof comes back as a null image, which
        // the export must treat as a failed proof.
        const bool first = centre.red() > 180 && centre.green() < 80 && centre.blue() < 80;
        return first ? QImage() : watermarkedProof(image, text, caption, logo, opacity);
    };
    exportFrom(master_);
    ASSERT_GE(reports.size(), 5u);
    // Only the first still's reports are compared: the skipped proof adds no unit, so each later
    // fraction is one unit lower than in the full run.
    EXPECT_EQ(Reports(reports.begin(), reports.begin() + 5),
              (Reports{{"Exporting still 1 of 2", 0.0},
                       {"Skipped a proof. A still image could not be encoded.", 0.0},
                       {"Exporting still 1 of 2", 1 / 18.0},
                       {feed, 2 / 18.0},
                       {portrait, 3 / 18.0}}));
}

TEST_F(PackExportTest, FailedUnitsAreReportedAndLeaveNoFileInThePack) {
    addStill(0.5);
    addStill(1.5);
    addStill(2.5);
    options.stillUpscale = StillUpscale::lanczos;
    int writes = 0;
    // Files are written on the export thread in pack order, so the first write is the first still's.
    entry.writeImage = [&writes](const EncodedImage& image, const fs::path& to) {
        if (++writes == 1) {
            writeFileAtomically(to, "half a JPEG");
            throw MediaExporterError::cannotEncodeImage();
        }
        writeEncodedImage(image, to);
    };
    // The upscaler fails only for the still at 2.5 s, the third one, and returns every other
    // picture unchanged.
    const LocalUpscalerError upscaleError = LocalUpscalerError::couldNotFinish(StillUpscale::lanczos);
    entry.upscaledStill = [&](const QImage& image, const CandidateFrame& still, bool, const ExportOptions&,
                              std::stop_token) {
        if (still.timestamp == 2.5)
            throw upscaleError;
        return std::pair{image, StillUpscale::lanczos};
    };

    const MediaExportResult result = exportFrom(master_);
    // Three stills plus 8 document units make 11. The two failed stills add none, so the documents
    // begin at 1 of 11.
    const double one = 1 / 11.0;
    EXPECT_EQ(
        reports,
        concat(Reports{{"Exporting still 1 of 3", 0.0},
                       {"Exporting still 1 of 3 failed. A still image could not be encoded.", 0.0},
                       {"Exporting still 2 of 3", 0.0},
                       {"Exporting still 2 of 3", one},
                       {"Exporting still 3 of 3", one},
                       {"Fast 2× could not finish 00:02.500. " + std::string(upscaleError.what()), one}},
               concat(documentReports(1, 11), {{"Export complete", 1.0}})));
    const std::vector<fs::path> stills = picturesIn(result);
    ASSERT_EQ(stills.size(), 1u);
    // Only the second still is written, and its name shows the upscale that was applied.
    EXPECT_EQ(stills[0].filename(), "demo-still-002-0m02s-source-lanczos-320x180.jpg");
    EXPECT_EQ(filesBelow(result.outputURL), std::set<fs::path>(result.files.begin(), result.files.end()));
    EXPECT_EQ(result.skipped, (PackSkippedUnits{.stills = 2}));

    // Not one still written: the export fails and leaves nothing.
    writes = 0;
    // One still remains, the one at 0.5 s, and with the count reset its write fails again.
    project.frames.resize(1);
    EXPECT_EQ(thrownBy<MediaExporterError>([&] { exportFrom(master_); }).value(),
              MediaExporterError::Case::cannotEncodeImage);
    // The failed export adds nothing: only the earlier Demo pack remains.
    EXPECT_EQ(entries(out), std::vector<std::string>{"Demo"});
}

TEST_F(PackExportTest, AMotionWhoseWriterFailsIsLoggedWithItsCauseAndCountedAsSkipped) {
    options.includeMP4 = true;
    for (const double start : {0.5, 2.0}) {
        MotionCandidate motion;
        motion.id = Uuid::random();
        motion.start = start;
        motion.duration = 1;
        motion.isSelected = true;
        project.motions.push_back(motion);
    }
    // A copy of the real writers lets the wrapper hand every other clip to them.
    const MotionWriters real = entry.motionWriters;
    const media::MediaError cause("encode the clip", -22);
    entry.motionWriters.masterSizedClip = [&](const fs::path& master, double start, double duration,
                                              const fs::path& to, std::stop_token stop) {
        // Clip names carry a numbered motion part, so only the second motion's clip fails.
        if (to.filename().string().find("-motion-002-") != std::string::npos)
            throw cause;
        real.masterSizedClip(master, start, duration, to, stop);
    };

    const MediaExportResult result = exportFrom(master_);

    // Only the failing clip is counted as skipped; the export still succeeds.
    EXPECT_EQ(result.skipped, (PackSkippedUnits{.clips = 1}));
    EXPECT_EQ(packExportResultText(result),
              "Content pack exported to Demo — 1 clip was skipped; the failure log says why.");
    // The failure log names the clip and FFmpeg's own cause.
    const std::vector<std::string> lines = StudioLog::memoryLines();
    const auto logged = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("-motion-002-") != std::string::npos;
    });
    ASSERT_NE(logged, lines.end());
    EXPECT_NE(logged->find("| pack |"), std::string::npos) << *logged;
    EXPECT_NE(logged->find("FFmpeg -22"), std::string::npos) << *logged;
    EXPECT_NE(logged->find(media::ffmpegErrorText(-22)), std::string::npos) << *logged;
    // The pack and its manifest hold the written motion alone.
    const std::vector<fs::path> clips = picturesIn(result);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_NE(clips[0].filename().string().find("-motion-001-"), std::string::npos) << clips[0];
    EXPECT_EQ(filesBelow(result.outputURL), std::set<fs::path>(result.files.begin(), result.files.end()));
    const std::string manifest = readFileContents(result.outputURL / "04_Delivery/manifest.json");
    // The manifest lists the written clip and leaves out the skipped one.
    EXPECT_NE(manifest.find("-motion-001-"), std::string::npos);
    EXPECT_EQ(manifest.find("-motion-002-"), std::string::npos);
}

TEST_F(PackExportTest, ACancelAtAnyReportBeforeTheMoveLeavesTheDestinationAsItWas) {
    addStill(0.5);
    addStill(1.5);
    exportFrom(master_);
    const std::size_t count = reports.size();
    ASSERT_EQ(count, 10u); // two stills, five document reports, "Export complete"
    fs::remove_all(out / "Demo");

    // Cancelling at each report in turn covers every step before the commit.
    for (std::size_t k = 1; k <= count; ++k) {
        std::stop_source stop;
        std::size_t seen = 0;
        // Requests the stop when the k-th report arrives; the export must notice it at a later
        // check.
        const PackProgress cancelling = [&](const std::string&, double) {
            if (++seen == k)
                stop.request_stop();
        };
        if (k < count) {
            // Every cancel before the move throws Cancelled and leaves out empty, with no staging
            // folder left behind.
            EXPECT_THROW(exportFrom(master_, cancelling, stop.get_token()), Cancelled) << k;
            EXPECT_TRUE(entries(out).empty()) << k;
        } else {
            // "Export complete" comes after the move: a cancel there is too late.
            const MediaExportResult result = exportFrom(master_, cancelling, stop.get_token());
            EXPECT_EQ(entries(out), std::vector<std::string>{"Demo"});
            EXPECT_EQ(picturesIn(result).size(), 2u);
        }
    }

    // A token stopped before the call also throws and leaves the existing pack untouched.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(exportFrom(master_, recorder(), stopped.get_token()), Cancelled);
    EXPECT_EQ(entries(out), std::vector<std::string>{"Demo"});
}

TEST_F(PackExportTest, TheCommitNeverReplacesWhatTookThePackNameMeanwhile) {
    addStill(0.5);
    options.includeProofs = true; // the whole pack: still, proof, documents, gallery
    struct Taker {
        std::function<void(const fs::path&)> take;
        std::vector<std::string> left; // inside the taken name afterwards; none for a file
    };
    // The name is taken by an empty folder, by a folder holding another file, or by a plain file.
    const Taker takers[] = {
        {[](const fs::path& pack) { fs::create_directory(pack); }, {}},
        {[](const fs::path& pack) { test::writeTextFile(pack / "theirs.txt", "theirs"); }, {"theirs.txt"}},
        {[](const fs::path& pack) { test::writeTextFile(pack, "a file"); }, {}},
    };
    // The name is taken at the very first report, or at the last one before the move.
    for (const bool atFirstReport : {true, false}) {
        for (const Taker& taker : takers) {
            // out is recreated for each case so the pack name starts out free.
            fs::remove_all(out);
            fs::create_directories(out);
            bool taken = false;
            const PackProgress racing = [&](const std::string& message, double fraction) {
                // The name is taken either at the very first report, or at the first report
                // reaching 1.0 other than the final one, which comes after the move.
                const bool now = atFirstReport ? !taken : fraction == 1.0 && message != "Export complete";
                if (now && !taken) {
                    taken = true;
                    taker.take(out / "Demo");
                }
            };
            // The commit must refuse the taken name, leave the taker's item as it found it and
            // leave no staging folder in out.
            EXPECT_EQ(thrownBy<MediaExporterError>([&] { exportFrom(master_, racing); }).value(),
                      MediaExporterError::Case::cannotCommitOutput)
                << atFirstReport;
            EXPECT_TRUE(taken);
            EXPECT_EQ(entries(out), std::vector<std::string>{"Demo"}) << atFirstReport;
            if (fs::is_directory(out / "Demo"))
                EXPECT_EQ(entries(out / "Demo"), taker.left) << atFirstReport;
            else
                EXPECT_EQ(readFileContents(out / "Demo"), "a file");
        }
    }
}

TEST(PackCommit, ClaimingTheNameFirstNeverMovesOntoSomethingThere) {
    test::TempDir dir;
    const fs::path staging = test::writeTextFile(dir.path() / "P (exporting)/a.jpg", "x").parent_path();
    const fs::path taken = dir.path() / "Taken";
    fs::create_directory(taken);
    // A folder already at the target name is refused even when it is empty, and both it and the
    // staged pack stay as they were.
    EXPECT_THROW(movePackByClaimingName(staging, taken), MediaExporterError);
    EXPECT_TRUE(fs::is_directory(taken));
    EXPECT_TRUE(entries(taken).empty());
    EXPECT_TRUE(fs::exists(staging / "a.jpg"));

    // A free name receives the staging folder's contents, and the staging folder is gone
    // afterwards.
    movePackByClaimingName(staging, dir.path() / "P");
    EXPECT_TRUE(fs::exists(dir.path() / "P/a.jpg"));
    EXPECT_FALSE(fs::exists(staging));

    // The usual move refuses a taken name the same way.
    const fs::path other = test::writeTextFile(dir.path() / "Q (exporting)/b.jpg", "x").parent_path();
    EXPECT_THROW(movePackIntoPlace(other, taken), MediaExporterError);
    EXPECT_TRUE(entries(taken).empty());
    movePackIntoPlace(other, dir.path() / "Q");
    EXPECT_TRUE(fs::exists(dir.path() / "Q/b.jpg"));
}

TEST(PackCommit, TheStagedPackIsFlushedBeforeItIsMovedIntoPlace) {
    test::TempDir dir;
    const fs::path staging = test::writeTextFile(dir.path() / "P (exporting)/a.jpg", "x").parent_path();
    const fs::path pack = dir.path() / "P";
    std::vector<fs::path> flushed;
    // The flush callback receives the staging folder while its files are still there and the pack
    // name is still free.
    movePackIntoPlace(staging, pack, [&](const fs::path& folder) {
        flushed.push_back(folder);
        EXPECT_TRUE(fs::exists(folder / "a.jpg")) << "flushed where it was written";
        EXPECT_FALSE(fs::exists(pack)) << "flushed before the rename";
    });
    EXPECT_EQ(flushed, std::vector<fs::path>{staging});
    EXPECT_TRUE(fs::exists(pack / "a.jpg"));

    // A flush that fails commits nothing: the pack would not survive a power cut.
    const fs::path other = test::writeTextFile(dir.path() / "Q (exporting)/b.jpg", "x").parent_path();
    // A throwing flush stops the commit: the staged file stays and Q is never made.
    EXPECT_THROW(movePackIntoPlace(other, dir.path() / "Q",
                                   [](const fs::path&) { throw MediaExporterError::cannotCommitOutput(); }),
                 MediaExporterError);
    EXPECT_TRUE(fs::exists(other / "b.jpg"));
    EXPECT_FALSE(fs::exists(dir.path() / "Q"));

    // The real flush, on a real staging folder and on one that is gone.
    EXPECT_NO_THROW(flushStagedPack(other));
    try {
        // Flushing a missing folder fails as cannotCommitOutput, with the POSIX ENOENT cause
        // attached.
        flushStagedPack(dir.path() / "gone (exporting)");
        ADD_FAILURE() << "a missing folder was flushed";
    } catch (const MediaExporterError& error) {
        EXPECT_EQ(error.value(), MediaExporterError::Case::cannotCommitOutput);
        const std::optional<ErrorDetails> cause = causeDetails(error);
        ASSERT_TRUE(cause.has_value());
        EXPECT_EQ(cause->domain, "POSIX");
        EXPECT_EQ(cause->code, ENOENT);
    }
    // After the real flush, the usual move commits Q.
    movePackIntoPlace(other, dir.path() / "Q");
    EXPECT_TRUE(fs::exists(dir.path() / "Q/b.jpg"));
}

TEST_F(PackExportTest, NothingToExportIsRefusedBeforeAnythingIsMade) {
    // With no still or motion selected, the export is refused before out is touched.
    EXPECT_EQ(thrownBy<MediaExporterError>([&] { exportFrom(master_); }).value(),
              MediaExporterError::Case::noSelectedAssets);
    EXPECT_TRUE(entries(out).empty());

    addStill(0.5);
    const fs::path missing = out / "missing";
    // A missing output folder is refused too; this call passes no cache, progress callback or stop
    // token.
    EXPECT_THROW(
        exportPack(master_, missing, project, studio, options, LibraryLocations{}, std::nullopt, {}, {}),
        FileOperationError);
    EXPECT_TRUE(entries(out).empty());
}

} // namespace
} // namespace quillmark
