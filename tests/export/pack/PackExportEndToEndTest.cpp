// A real export of a whole pack: the real writers on a small master, from the
// staging folder to the committed pack.

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "export/clips/ClipProbe.h"
#include "export/clips/PackFileHelpers.h"
#include "export/pack/PackExport.h"
#include "export/pack/PackExportEndToEndFixture.h"
#include "model/SocialFormat.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonCoding.h"
#include "support/DocumentTools.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The staging folder in `destination`, or an empty path.
fs::path stagingIn(const fs::path& destination) {
    for (const auto& entry : fs::directory_iterator(destination))
        if (endsWith(entry.path().filename().string(), " (exporting)"))
            return entry.path();
    return {};
}

// The picture size a delivered clip must have, by its record's kind; none
// for the GIFs (scaled down) and the stems.
std::optional<std::pair<int, int>> clipSize(const std::string& kind) {
    if (kind == "motion_ig-story" || kind == "vertical_mp4")
        return std::pair{1080, 1920};
    if (kind == "motion_mp4" || kind == "motion_mp4_lyrics")
        return std::pair{320, 240};
    return std::nullopt;
}

// The size a still file must have: its social format's for a social size,
// else the one its name carries.
std::pair<int, int> stillSize(const std::string& kind, const std::string& name) {
    for (const SocialFormat format : test::packOptions().socialFormats)
        if (kind == "social_" + slug(format))
            return {pixelWidth(format), pixelHeight(format)};
    std::smatch size;
    if (!std::regex_search(name, size, std::regex("-(\\d+)x(\\d+)\\.jpg$")))
        return {0, 0};
    return {std::stoi(size[1]), std::stoi(size[2])};
}

void expectReadable(const fs::path& file, const std::string& kind) {
    SCOPED_TRACE(file.filename().string() + " (" + kind + ")");
    ASSERT_TRUE(fs::is_regular_file(file));
    const test::ClipFacts facts = test::probeClip(file);
    const std::string name = file.filename().string();
    if (endsWith(name, ".jpg")) {
        // A still is read at the size its name gives and its pixels decode to.
        const QImage picture(QString::fromStdString(file.string()));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(facts.videoCodec, "mjpeg");
        EXPECT_EQ(std::pair(facts.width, facts.height), std::pair(picture.width(), picture.height()));
        EXPECT_EQ(std::pair(facts.width, facts.height), stillSize(kind, name));
    } else if (endsWith(name, ".gif")) {
        EXPECT_EQ(facts.videoCodec, "gif");
        EXPECT_GT(facts.width, 0);
        EXPECT_LE(facts.width, 320);
    } else if (endsWith(name, ".wav")) {
        EXPECT_EQ(facts.audioCodec, "pcm_s16le");
        EXPECT_EQ(facts.channels, 2);
        EXPECT_NEAR(facts.durationSeconds, 3, 0.05);
    } else {
        ASSERT_TRUE(clipSize(kind).has_value());
        EXPECT_EQ(facts.videoCodec, "h264");
        EXPECT_EQ(std::pair(facts.width, facts.height), *clipSize(kind));
        EXPECT_GT(facts.durationSeconds, 0.3);
    }
}

class PackExportEndToEnd : public test::PackMediaSuite {
  protected:
    void SetUp() override {
        PackMediaSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QM_REQUIRE_POPPLER();
        fs::create_directories(out);
    }

    fs::path out = temp.home() / "out";
};

TEST_F(PackExportEndToEnd, ARealMasterBecomesAWholePackInOneMove) {
    std::vector<std::pair<std::string, double>> reports;
    fs::path staging;
    std::vector<fs::path> staged; // the staging folder's files at the last report before the move
    const MediaExporter::PackProgress progress = [&](const std::string& message, double fraction) {
        reports.emplace_back(message, fraction);
        if (message == "Export complete")
            return;
        staging = stagingIn(out);
        staged = test::filesBelow(staging);
    };
    const MediaExportResult result = MediaExporter::exportPack(
        media_.master, out, test::packProject(media_), StudioProfile{}, test::packOptions(),
        LibraryLocations{}, temp.home() / "cache", progress, {});

    // One new folder, the pack, and no staging folder left.
    EXPECT_EQ(test::entriesOf(out), std::vector<std::string>{"Blue Harbor — Glass Hours"});
    EXPECT_EQ(result.outputURL, out / "Blue Harbor — Glass Hours");
    EXPECT_TRUE(test::isWholePack(result.outputURL));

    // The result lists each file once, exactly the files on disk, which are
    // the staged files at their place in the pack.
    std::vector<fs::path> listed = result.files;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
    EXPECT_EQ(test::filesBelow(result.outputURL), listed);
    std::vector<fs::path> moved;
    for (const fs::path& file : staged)
        moved.push_back(result.outputURL / MediaExporter::relativePath(file, staging));
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, listed);

    // Every record names a file that opens at the size it should have.
    const fs::path delivery = result.outputURL / test::packDocuments().front();
    const Json manifest = parseJson(readFileContents(delivery));
    std::multiset<std::string> kinds;
    for (const Json& record : manifest["records"]) {
        const std::string kind = record["kind"];
        kinds.insert(kind);
        expectReadable(result.outputURL / record["file"].get<std::string>(), kind);
    }
    // Three stills with their proofs and social sizes, the hero's copy, three
    // clips with GIFs and story copies (one with lyric versions), two stems
    // and two verticals.
    for (const auto& [kind, count] :
         std::vector<std::pair<std::string, std::size_t>>{{"motion_mp4", 3},
                                                          {"motion_gif", 3},
                                                          {"motion_mp4_lyrics", 1},
                                                          {"motion_gif_lyrics", 1},
                                                          {"motion_ig-story", 3},
                                                          {"vocal_stem", 1},
                                                          {"instrumental_stem", 1},
                                                          {"vertical_mp4", 2},
                                                          {"proof_still", 3}})
        EXPECT_EQ(kinds.count(kind), count) << kind;

    const test::ToolRun info =
        test::runTool("pdfinfo", {(result.outputURL / test::packDocuments()[7]).string()});
    EXPECT_EQ(info.exitCode, 0) << info.errors;
    EXPECT_TRUE(std::regex_search(info.output, std::regex("\\nPages: +1\\n"))) << info.output;

    // Progress only ever rises and ends at exactly 1.0 with the completion report.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::pair(std::string("Export complete"), 1.0));
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1].second, reports[i].second) << reports[i].first;
    EXPECT_EQ(std::count_if(
                  reports.begin(), reports.end(),
                  [](const auto& report) { return report.first.rfind("Writing 9:16 verticals ", 0) == 0; }),
              2);
}

} // namespace
} // namespace quillmark
