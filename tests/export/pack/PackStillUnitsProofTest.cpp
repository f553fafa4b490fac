/*
 * Tests writeWatermarkedProof, which scales a still's picture down and hands it to
 * run.entry.watermarkedProof with the run's watermark text, opacity, studio name and logo. It
 * writes the result as a JPEG into the proofs folder under the still file's stem. When the proof
 * succeeds it adds the file, a proof-figure line and a manifest record. When it fails or its name
 * is already taken, no proof file is left and none of those lists grows. Counting and reporting
 * the proof are left to the pass.
 */
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "export/clips/WatermarkedProofs.h"
#include "export/pack/PackStillPass.h"
#include "export/pack/PackStillUnitsFixture.h"
#include "platform/foundation/AtomicFile.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace MediaExporter;

class PackStillUnitsProof : public test::PackStillUnitsFixture, public ::testing::Test {};

TEST_F(PackStillUnitsProof, AProofIsTheStillReducedMarkedAndWrittenAsAJPEG) {
    // A PNG pack is used to show that the proof's format does not follow the still format.
    run.options.stillFormat = StillFormat::png;
    run.options.watermarkText = "DRAFT";
    run.options.watermarkOpacity = 0.5;
    run.studio.name = "Lumen Films";
    run.studioLogo = solid(200, 60, Qt::red);
    struct Drawn {
        QSize size;
        std::string text, caption;
        bool logo = false;
        double opacity = 0;
    };
    std::optional<Drawn> drawn;
    // Records the arguments and then calls the real helper, so the proof on disk is a real marked
    // picture.
    run.entry.watermarkedProof = [&](const QImage& image, std::string_view text, std::string_view caption,
                                     const std::optional<QImage>& logo, double opacity) {
        drawn = Drawn{image.size(), std::string(text), std::string(caption), logo.has_value(), opacity};
        return MediaExporter::watermarkedProof(image, text, caption, logo, opacity);
    };
    PackStill still = writtenStill(solid(3840, 2160, QColor(40, 90, 140)), false, 2);
    // A PNG pack's still file; the proof keeps its name but is always a JPEG.
    still.stillFile.replace_extension(".png");

    writeWatermarkedProof(run, still);

    const std::string name = still.stillFile.stem().string() + ".jpg";
    const fs::path proof = run.folder(PackFolder::proofs) / name;
    ASSERT_TRUE(drawn);
    // 3840×2160 is reduced to a width of 2048, and the 16:9 shape gives 2160 × 2048 / 3840 = 1152.
    EXPECT_EQ(drawn->size, QSize(2048, 1152));
    EXPECT_EQ(drawn->text, "DRAFT");
    EXPECT_EQ(drawn->caption, "Lumen Films");
    EXPECT_TRUE(drawn->logo);
    EXPECT_DOUBLE_EQ(drawn->opacity, 0.5);
    EXPECT_EQ(decoded(proof), (Decoded{"jpeg", QSize(2048, 1152)}));
    EXPECT_EQ(run.files, std::vector{proof});
    // Each figure pairs the proof's file name with the frame's timecode and score summary, joined
    // by two spaces.
    EXPECT_EQ(run.proofFigures,
              (std::vector<std::pair<std::string, std::string>>{
                  {name, still.frame.timecode() + "  " + still.frame.scores.summaryLine()}}));
    ASSERT_EQ(run.records.size(), 1u);
    EXPECT_EQ(run.records[0], recordOf(still, "proof_still", "07_Proofs/" + name, "Watermarked proof"));
    EXPECT_EQ(namesIn(run.folder(PackFolder::proofs)), std::vector{name});
    // Counting and reporting the proof is the pass's.
    EXPECT_EQ(run.done, 0);
    EXPECT_TRUE(reports.empty());
    // Setting this variable keeps a copy of the proof at the given path so it can be looked at.
    if (const char* keep = std::getenv("QM_KEEP_PROOF"))
        fs::copy_file(proof, keep, fs::copy_options::overwrite_existing);
}

TEST_F(PackStillUnitsProof, AProofWithoutItsMarkIsAFailedProof) {
    // An empty picture gives the drawing nothing to mark: the real helper refuses it.
    PackStill still = writtenStill(solid(640, 360, Qt::red), false);
    // The still file is already on disk, but the picture handed to the unit is now empty.
    still.picture = QImage();
    try {
        writeWatermarkedProof(run, still);
        FAIL() << "an unmarked proof was accepted";
    } catch (const MediaExporterError& error) {
        // The refusal comes out as the still encoder's own error, with its message.
        EXPECT_EQ(error.value(), MediaExporterError::Case::cannotEncodeImage);
        EXPECT_STREQ(error.what(), "A still image could not be encoded.");
    }
    EXPECT_TRUE(namesIn(run.folder(PackFolder::proofs)).empty());
    EXPECT_TRUE(run.files.empty());
    EXPECT_TRUE(run.proofFigures.empty());
    EXPECT_TRUE(run.records.empty());
}

TEST_F(PackStillUnitsProof, AFailedOrBlockedProofLeavesNothingBehind) {
    // The first pass has a writer that fails halfway through, and the second has a folder already
    // sitting at the proof's name.
    for (bool blocked : {false, true}) {
        PackStill still = writtenStill(solid(640, 360, Qt::red), false);
        // The still is a .jpg, so the proof's name is the same as the still file's name.
        const fs::path target = run.folder(PackFolder::proofs) / still.stillFile.filename();
        if (blocked)
            fs::create_directory(target);
        else
            run.entry.writeImage = halfWriteThenFail;

        // A taken name fails as a file operation, and a failed writer fails with the encoder's
        // error.
        if (blocked)
            EXPECT_THROW(writeWatermarkedProof(run, still), FileOperationError);
        else
            EXPECT_THROW(writeWatermarkedProof(run, still), MediaExporterError);

        // When blocked, only the folder that was there before remains. It is not replaced or
        // removed.
        EXPECT_EQ(namesIn(run.folder(PackFolder::proofs)),
                  blocked ? std::vector{target.filename().string()} : std::vector<std::string>{});
        EXPECT_TRUE(run.files.empty());
        EXPECT_TRUE(run.proofFigures.empty());
        EXPECT_TRUE(run.records.empty());
        // The folder and the changed writer are cleared so that the next pass starts from the
        // defaults.
        fs::remove_all(target);
        run.entry = PackExportEntryPoints{};
    }
}

} // namespace
} // namespace quillmark
