/*
 * Writes the JSON manifest and then the CSV manifest of run.records into the delivery folder. Each
 * counts as one reported step.
 */
#include "export/pack/PackManifests.h"

#include <filesystem>

#include "export/pack/PackExportTexts.h"
#include "platform/foundation/AtomicFile.h"

namespace quillmark::MediaExporter {

void writeManifests(PackExportRun& run, Date exportedAt) {
    const std::filesystem::path folder = run.folder(PackFolder::delivery);

    const std::filesystem::path json = folder / "manifest.json";
    // Uses givenMaster(), so the manifest names the master the caller gave, not the readable copy.
    writeFileAtomically(
        json, manifestJSON(ExportManifest::make(run.project, run.givenMaster(), run.records, exportedAt)));
    // Only the file list gets this path, never records, so neither manifest lists itself.
    run.addFile(json);
    run.reportProgress(std::string(PackExportTexts::writingManifests));

    const std::filesystem::path csv = folder / "manifest.csv";
    writeFileAtomically(csv, csvText(manifestCSVHeader, manifestCSVRows(run.records)));
    run.addFile(csv);
    run.reportProgress(std::string(PackExportTexts::writingManifests));
}

} // namespace quillmark::MediaExporter
