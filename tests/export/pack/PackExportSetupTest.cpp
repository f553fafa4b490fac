/*
 * Tests the setup half of a pack export: how many progress steps a run's options give, the shared
 * state prepared before writing, folder names that cannot leave the staging folder, how staging
 * picks free names, and which length of the master is used. Each test builds a PackExportRun by
 * hand, setting only the fields the step reads, and calls the setup functions directly, with no
 * media or writers involved. Staging tests work in a fresh temporary folder so that the folder
 * listings they compare are exact.
 */
#include "export/pack/PackExportSetup.h"
#include "export/pack/PackLaterSteps.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "export/pack/PackMasterLoading.h"
#include "platform/foundation/AtomicFile.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace MediaExporter;

// Names directly inside `folder`, sorted so that comparisons do not depend on the order of the
// directory iterator.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A run with only the artist set; the tests below show the pack and staging names taken from it
// ("Demo", "Demo (exporting)").
PackExportRun runFor(const std::string& artist) {
    PackExportRun run;
    run.project.artist = artist;
    return run;
}

TEST(PackExportSetup, StepTotalCountsEveryPhasesUnits) {
    PackExportRun run;
    run.stills.resize(2);
    run.stillSocialFormats = {SocialFormat::igFeed, SocialFormat::igStory, SocialFormat::xPost};
    run.clipSocialFormats = {SocialFormat::igStory};
    run.motions.resize(1);
    run.motions[0].includeLyrics = true;
    run.options.includeProofs = true;
    run.options.includeGIF = true;
    run.options.includeMP4 = true;
    run.options.includeContactSheet = true;
    run.options.includeTranscript = false;
    run.options.includePrint = false;
    // Stills 2 × (1 + 3 + 1), motions (1 + 1) × 2 + 1, documents 3 + 1 + 2.
    EXPECT_EQ(stillAndPrintSteps(run), 10);
    EXPECT_EQ(laterPhaseStepCount(run), 11);
    EXPECT_EQ(packStepTotal(run), 21);

    // With print on and two print stills, the still phase grows from 10 to 16 steps.
    run.options.includePrint = true;
    run.printStills.resize(2);
    EXPECT_EQ(stillAndPrintSteps(run), 16);

    // With every optional document off and no stills or motions, three steps are left for the
    // documents every pack writes.
    PackExportRun empty;
    empty.options.includeContactSheet = false;
    empty.options.includeTranscript = false;
    empty.options.includeProofs = false;
    EXPECT_EQ(packStepTotal(empty), 3);
    EXPECT_EQ(stillAndPrintSteps(empty), 0);
}

TEST(PackExportSetup, SharedStateCountsEveryUnitOfThePack) {
    PackExportRun run;
    run.stills.resize(3);
    for (CandidateFrame& still : run.stills)
        still.isSelected = true;
    run.stills[1].isHero = true;
    run.stills[1].scores.sharpness = 0.9;
    run.options.socialFormats = {SocialFormat::igFeed, SocialFormat::igPortrait};
    run.options.includeProofs = true;
    run.options.includePrint = true;
    run.options.includeMP4 = false;
    prepareSharedState(run);
    EXPECT_EQ(run.stillSocialFormats, run.options.socialFormats);
    EXPECT_TRUE(run.clipSocialFormats.empty());
    // All three stills are selected, but only the hero becomes a print still.
    ASSERT_EQ(run.printStills.size(), 1u);
    EXPECT_TRUE(run.printStillIDs.contains(run.stills[1].id));
    // Stills with their proof and two sizes, then manifest.json, manifest.csv
    // and DELIVERY.txt, the contact sheet, the four transcript files, the
    // two gallery files and the hero's three one-sheets.
    EXPECT_EQ(run.total, 3 * (1 + 2 + 1) + 3 + 1 + 4 + 2 + 3);
    // Preparing counts the total but leaves no step done, and with the default StudioProfile there
    // is no logo.
    EXPECT_EQ(run.done, 0);
    EXPECT_FALSE(run.studioLogo.has_value());
}

TEST(PackExportSetup, UnsafeFolderNamesFallBackToTheirDefaults) {
    struct Case {
        std::string own;
        std::string library;
        std::string expected;
    };
    // Relative escapes, absolute paths, "." and "..", names with a slash and a 256-character name
    // all count as unsafe; an unsafe own name falls back to the library's name when that one is
    // safe, else to the default.
    const Case cases[] = {
        {"My Heroes", "", "My Heroes"},
        {"../x", "", "01_Hero_Selects"},
        {"/abs", "", "01_Hero_Selects"},
        {".", "", "01_Hero_Selects"},
        {"..", "", "01_Hero_Selects"},
        {"a/b", "Library Heroes", "Library Heroes"},
        {"", "../../etc", "01_Hero_Selects"},
        {"", "", "01_Hero_Selects"},
        {std::string(256, 'x'), "", "01_Hero_Selects"},
    };
    for (const Case& c : cases) {
        QuillmarkProject project;
        project.heroFolder = c.own;
        LibraryLocations locations;
        locations.heroFolder = c.library;
        EXPECT_EQ(packFolderName(project, PackFolder::heroes, locations), c.expected) << c.own;
    }
    // The default can depend on the preset: a wedding's stills folder falls back to "02_Gallery".
    QuillmarkProject wedding;
    wedding.preset = PackPreset::wedding;
    wedding.stillsFolder = "/";
    EXPECT_EQ(packFolderName(wedding, PackFolder::stills, LibraryLocations{}), "02_Gallery");
}

TEST(PackExportSetup, PackFoldersStayInsideStagingAndFollowTheOptions) {
    test::TempDir dir;
    PackExportRun run = runFor("Demo");
    // Both unsafe names end up as default folders inside staging, never at "../escape" or "/tmp".
    run.project.heroFolder = "../escape";
    run.project.printFolder = "/tmp";
    run.options.includeProofs = false;
    run.options.includePrint = true;
    run.options.includeMP4 = true;
    run.options.includeGIF = false;
    openStaging(run, dir.path());
    makePackFolders(run);

    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Demo (exporting)"});
    EXPECT_EQ(entries(run.stagingPath()),
              (std::vector<std::string>{"01_Hero_Selects", "02_Social_Library", "03_Motion", "04_Delivery",
                                        "05_Verticals", "06_Stems", "08_Print"}));
    // With GIFs off, the motion folder holds only its MP4 folder.
    EXPECT_EQ(entries(run.stagingPath() / "03_Motion"), std::vector<std::string>{"MP4"});
    // Proofs are off, so no 07_Proofs folder is made, yet folder() still gives its path inside
    // staging.
    EXPECT_EQ(run.folder(PackFolder::proofs), run.stagingPath() / "07_Proofs");
    // The pack's final place carries no staging suffix; the staging folder is only renamed to it
    // on commit.
    EXPECT_EQ(run.packURL, dir.path() / "Demo");
}

TEST(PackExportSetup, StagingTakesTheNextFreeNamesAndNeverAnEarlierStaging) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "Demo");
    fs::create_directory(dir.path() / "Demo-2");
    {
        PackExportRun run = runFor("Demo");
        openStaging(run, dir.path());
        // "Demo" and "Demo-2" are taken, so the pack takes "Demo-3" and its staging folder is
        // named after that.
        EXPECT_EQ(run.packName, "Demo-3");
        EXPECT_EQ(run.stagingPath(), dir.path() / "Demo-3 (exporting)");
    }
    // The run went without committing: its staging folder went with it.
    EXPECT_FALSE(fs::exists(dir.path() / "Demo-3 (exporting)"));

    // An earlier run's staging folder does not take the pack's name, so the pack stays "Solo", but
    // the new staging folder must avoid it and gets "-2".
    const fs::path leftover = test::writeTextFile(dir.path() / "Solo (exporting)/keep.txt", "earlier run");
    PackExportRun run = runFor("Solo");
    openStaging(run, dir.path());
    EXPECT_EQ(run.packName, "Solo");
    EXPECT_EQ(run.stagingPath(), dir.path() / "Solo (exporting)-2");
    // Dropping the staging handle removes only this run's folder; the earlier one and its file
    // stay.
    run.staging.reset();
    EXPECT_TRUE(fs::exists(leftover));
    EXPECT_FALSE(fs::exists(dir.path() / "Solo (exporting)-2"));
}

TEST(PackExportSetup, AMissingOrBlockedDestinationCreatesNothing) {
    test::TempDir dir;
    PackExportRun run = runFor("Demo");
    // A missing destination is not created on the way.
    EXPECT_THROW(openStaging(run, dir.path() / "missing"), FileOperationError);
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));

    const fs::path file = test::writeTextFile(dir.path() / "file", "x");
    EXPECT_THROW(openStaging(run, file), FileOperationError);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"file"});
}

TEST(PackMasterLoading, ExportDurationTakesTheFirstUsableLength) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::optional<double> asset;
        std::optional<double> track;
        double source;
        double expected;
    };
    // The first of asset, track and source that is finite and above zero wins; if none is, the
    // source length is returned as it is, even when it is zero or negative ({0, -1, -3} gives -3).
    const Case cases[] = {
        {12.5, 12.48, 9, 12.5},   {std::nullopt, 30, 9, 30}, {inf, 20, 9, 20},
        {std::nullopt, 0, 9, 9},  {nan, std::nullopt, 7, 7}, {0, -1, -3, -3},
        {-2, std::nullopt, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportDuration(c.asset, c.track, c.source), c.expected);
}

} // namespace
} // namespace quillmark
