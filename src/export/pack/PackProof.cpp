#include <string>

#include <QImage>

#include "export/clips/WatermarkedProofs.h"
#include "export/pack/PackStillPass.h"
#include "export/pack/PackUnitFiles.h"
#include "export/pack/PackUnitRecords.h"

namespace quillmark::MediaExporter {

namespace {

// Proofs are sent for review, so they are reduced before the mark is drawn.
constexpr int proofLongSide = 2048;

} // namespace

EncodedImage proofImage(const PackExportRun& run, const PackStill& still) {
    // The drawing reports a mark it could not draw with a null picture, which no encode accepts.
    const QImage proof =
        run.entry.watermarkedProof(scaledImage(still.picture, proofLongSide), run.options.watermarkText,
                                   run.studio.name, run.studioLogo, run.options.watermarkOpacity);
    return encodedImage(proof, false);
}

void writeWatermarkedProof(PackExportRun& run, const PackStill& still) {
    placeWatermarkedProof(run, still, proofImage(run, still));
}

void placeWatermarkedProof(PackExportRun& run, const PackStill& still, const EncodedImage& image) {
    // The still's own name, size part included, always as a JPEG.
    const std::string name = still.stillFile.stem().string() + ".jpg";
    const std::filesystem::path file = run.folder(PackFolder::proofs) / name;
    writeUnitImage(run.entry.writeImage, image, file);
    run.addFile(file);
    run.proofFigures.emplace_back(name, stillCaption(still.frame));
    run.addRecord(stillUnitRecord(run, still, "proof_still", file, "Watermarked proof"));
}

} // namespace quillmark::MediaExporter
