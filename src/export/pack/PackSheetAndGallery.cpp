/*
 * Writes the contact sheet and then the proof gallery, each skipped when its option is off. The
 * sheet also needs contact images gathered by the still pass. The gallery is written from whatever
 * proof figures were collected, possibly none.
 */
#include "export/pack/PackSheetAndGallery.h"

#include <filesystem>
#include <vector>

#include "export/clips/ProofGallery.h"
#include "export/pack/PackExportTexts.h"
#include "platform/foundation/AtomicFile.h"

namespace quillmark::MediaExporter {

namespace {

namespace fs = std::filesystem;

// The gallery writes two files, the page and its readme, but reports them as one step worth two
// units.
constexpr std::int64_t kGalleryUnits = 2;

void writeSheet(PackExportRun& run) {
    if (!run.options.includeContactSheet || run.contactImages.empty())
        return;
    run.throwIfCancelled();
    const fs::path sheet = run.folder(PackFolder::delivery) / "contact-sheet.pdf";
    run.entry.writeContactSheet(run.contactImages, sheet, run.project, run.studio);
    run.addFile(sheet);
    run.reportProgress(std::string(PackExportTexts::creatingContactSheet));
}

void writeGallery(PackExportRun& run) {
    if (!run.options.includeProofs)
        return;
    run.throwIfCancelled();
    std::vector<ProofFigure> figures;
    // Copies the run's file and caption pairs into the figure type the gallery HTML takes, keeping
    // the order in which proofs were placed.
    figures.reserve(run.proofFigures.size());
    for (const auto& [file, caption] : run.proofFigures)
        figures.push_back({file, caption});

    const fs::path folder = run.folder(PackFolder::proofs);
    const fs::path page = folder / "index.html";
    // The page's note line carries the studio's website under its name.
    writeFileAtomically(page,
                        proofGalleryHTML(run.project.title(), run.studio.website, run.studio.name, figures));
    run.addFile(page);
    const fs::path readme = folder / "README.txt";
    writeFileAtomically(readme, proofReadme(run.studio.name));
    run.addFile(readme);
    run.reportProgress("Writing proof gallery", kGalleryUnits);
}

} // namespace

void writeContactSheetAndProofGallery(PackExportRun& run) {
    writeSheet(run);
    writeGallery(run);
}

} // namespace quillmark::MediaExporter
