/*
 * Builds the shared media and project for the pack export end-to-end tests, and gives helpers that
 * check a finished pack. A suite makes a 3 s master and two sox sine stems once. Each test then
 * checks that all three paths are set, since a failed tool run leaves an empty path. packProject
 * and packOptions describe a project that matches that master, and isWholePack, filesBelow and
 * entriesOf inspect the folder an export writes.
 */
#include "export/pack/PackExportEndToEndFixture.h"

#include <algorithm>
#include <system_error>

#include "export/clips/PackFileHelpers.h"
#include "ingest/IngestFiles.h"
#include "model/ProjectPackRules.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonCoding.h"
#include "support/MediaFixtures.h"

namespace quillmark::test {

namespace fs = std::filesystem;

namespace {

// The stem is 3 s of stereo 16-bit sine at 44.1 kHz. On failure it returns an empty path, which
// PackMediaSuite::SetUp then rejects.
fs::path makeStem(const fs::path& file, int frequency) {
    const ToolRun made = runTool("sox", {"-n", "-r", "44100", "-b", "16", "-c", "2", file.string(), "synth",
                                         "3", "sine", std::to_string(frequency)});
    EXPECT_EQ(made.exitCode, 0) << made.errors;
    return made.exitCode == 0 ? file : fs::path{};
}

// Frames use the source crop, and all are selected so each one is exported.
CandidateFrame still(double seconds, bool hero) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = seconds;
    frame.isSelected = true;
    frame.isHero = hero;
    frame.cropMode = FrameCropMode::source;
    return frame;
}

// Lyrics are included only when a lyric is given.
MotionCandidate motion(double start, double duration, const std::string& lyric = "") {
    MotionCandidate clip;
    clip.start = start;
    clip.duration = duration;
    clip.isSelected = true;
    clip.score = 0.6;
    clip.reason = "Movement";
    clip.lyric = lyric;
    clip.includeLyrics = !lyric.empty();
    return clip;
}

SocialVersion vertical(double start, CaptionStyle style) {
    SocialVersion version;
    version.captionStyle = style;
    version.rangeStart = start;
    version.rangeDuration = 0.5; // kept short: the composer draws each frame at full size
    return version;
}

} // namespace

// The stems need sox as well as the tools the master needs.
bool packMediaToolsAvailable() {
    return mediaToolsAvailable() && toolAvailable("sox");
}

// Only the paths are given here, nothing is created, so callers can find media made earlier in the
// same folder.
PackMedia packMediaIn(const fs::path& folder) {
    return {folder / "master.mp4", folder / "vocals.wav", folder / "instrumental.wav"};
}

// Distinct tones, 440 Hz for vocals and 220 Hz for the instrumental, keep the two stems apart. The
// master is 3 s at 320×240 and 25 frames a second, matching packProject.
PackMedia makePackMedia(const fs::path& folder) {
    const PackMedia media = packMediaIn(folder);
    return {makeMedia(folder, media.master.filename().string(),
                      args({testPicture(3, 320, 240, 25),
                            testTone(3),
                            {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}})),
            makeStem(media.vocals, 440), makeStem(media.instrumental, 220)};
}

// Without the tools nothing is made, and SetUp skips each test.
void PackMediaSuite::SetUpTestSuite() {
    if (!packMediaToolsAvailable())
        return;
    folder_ = new TempDir;
    media_ = makePackMedia(folder_->path());
}

void PackMediaSuite::TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
}

void PackMediaSuite::SetUp() {
    QM_REQUIRE_PACK_MEDIA_TOOLS();
    // Catches a tool run that failed in SetUpTestSuite and left one of the paths empty.
    ASSERT_FALSE(media_.master.empty() || media_.vocals.empty() || media_.instrumental.empty());
}

QuillmarkProject packProject(const PackMedia& media) {
    QuillmarkProject project;
    project.artist = "Blue Harbor";
    project.song = "Glass Hours";
    project.sourceDisplayName = "Glass Hours master.mov";
    // Duration, size and frame rate match the master that makePackMedia builds.
    project.sourceDuration = 3;
    project.sourceWidth = 320;
    project.sourceHeight = 240;
    project.sourceFrameRate = 25;
    project.frames = {still(0.5, true), still(1.5, false), still(2.5, false)};
    // The third motion runs past the master's end and is cut there.
    project.motions = {motion(0.2, 1), motion(1, 1, "hold the light"), motion(2.5, 2)};
    // The first segment and the Hook beat share their range and text, 0.2 s for 1.5 s.
    project.transcript = {{.start = 0.2, .duration = 1.5, .text = "hold the light"},
                          {.start = 1.8, .duration = 1, .text = "all night"}};
    ActionBeat beat;
    beat.start = 0.2;
    beat.duration = 1.5;
    beat.transcript = "hold the light";
    beat.label = "Hook";
    project.actionBeats = {beat};
    project.socialVersions = {vertical(0, CaptionStyle::karaoke), vertical(1.5, CaptionStyle::block)};
    project.vocalStemPath = media.vocals.string();
    project.instrumentalStemPath = media.instrumental.string();
    return project;
}

ExportOptions packOptions() {
    ExportOptions options;
    options.includeMP4 = true;
    options.includeGIF = true;
    options.socialFormats = {SocialFormat::igFeed, SocialFormat::igStory};
    options.includeTranscript = true;
    options.includeContactSheet = true;
    options.includeProofs = true;
    // Print is off, and packDocuments lists no print files.
    options.includePrint = false;
    return options;
}

std::vector<std::string> packDocuments() {
    const QuillmarkProject project;
    // The folder names come from a default-constructed project and LibraryLocations, not from
    // packProject.
    const std::string delivery = folderName(project, PackFolder::delivery, LibraryLocations{}) + "/";
    const std::string proofs = folderName(project, PackFolder::proofs, LibraryLocations{}) + "/";
    // manifest.json comes first, and isWholePack reads the manifest through front().
    return {delivery + "manifest.json",  delivery + "manifest.csv",      delivery + "DELIVERY.txt",
            delivery + "transcript.srt", delivery + "transcript.vtt",    delivery + "action-map.json",
            delivery + "action-map.csv", delivery + "contact-sheet.pdf", proofs + "index.html",
            proofs + "README.txt"};
}

::testing::AssertionResult isWholePack(const fs::path& pack) {
    // Every document must be a regular file, and a folder of the same name fails the check.
    for (const std::string& document : packDocuments())
        if (!fs::is_regular_file(pack / document))
            return ::testing::AssertionFailure() << pack << " lacks " << document;
    const Json manifest = parseJson(readFileContents(pack / packDocuments().front()));
    // An empty or missing records list counts as a failed pack.
    if (manifest["records"].empty())
        return ::testing::AssertionFailure() << pack << " lists no records";
    // Each record's file path is taken relative to the pack folder.
    for (const Json& record : manifest["records"])
        if (!fs::is_regular_file(pack / record["file"].get<std::string>()))
            return ::testing::AssertionFailure() << pack << " lacks its record " << record["file"];
    return ::testing::AssertionSuccess();
}

std::vector<fs::path> filesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    // Only files are listed, at any depth, sorted so that results can be compared with ==.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Only the top level is listed, with files and folders together, sorted by name.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace quillmark::test
