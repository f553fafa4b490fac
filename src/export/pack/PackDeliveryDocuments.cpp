/*
 * Writes the pack's delivery documents into the delivery folder. The notes are always written. The
 * transcript and action map are written only when the option asks for them.
 */
#include "export/pack/PackDeliveryDocuments.h"

#include <filesystem>
#include <string_view>

#include "analysis/audio/SubtitleWriters.h"
#include "export/clips/DeliveryNotes.h"
#include "export/pack/PackExportTexts.h"
#include "platform/foundation/AtomicFile.h"

namespace quillmark::MediaExporter {

namespace {

namespace fs = std::filesystem;

// One report covers all four transcript files, so it counts four progress units.
constexpr std::int64_t kTranscriptUnits = 4;

// The file is added to the run only after the atomic write returns, so a failed write leaves
// nothing listed.
void writeListed(PackExportRun& run, const fs::path& file, std::string_view contents) {
    writeFileAtomically(file, contents);
    run.addFile(file);
}

void writeTranscriptAndActionMap(PackExportRun& run, const fs::path& folder) {
    const QuillmarkProject& project = run.project;
    writeListed(run, folder / "transcript.srt", srtDocument(project.transcript));
    writeListed(run, folder / "transcript.vtt", webVTTDocument(project.transcript));
    writeListed(run, folder / "action-map.json",
                actionMapJSON(ActionMapExport::make(project, run.masterDuration)));
    writeListed(run, folder / "action-map.csv",
                csvText(actionMapCSVHeader, actionMapCSVRows(project.actionBeats)));
}

} // namespace

void writeDeliveryDocuments(PackExportRun& run) {
    const fs::path folder = run.folder(PackFolder::delivery);
    // The verticals and stems counts are taken from the run, so this must follow the passes that
    // set them.
    const DeliveryCounts counts{.stills = static_cast<std::int64_t>(run.stills.size()),
                                .motions = static_cast<std::int64_t>(run.motions.size()),
                                .verticals = run.verticalsWritten,
                                .stems = run.stemsCopied};
    writeListed(run, folder / "DELIVERY.txt",
                deliveryNotes(run.project, run.studio, counts, run.options, run.locations));
    run.reportProgress(std::string(PackExportTexts::writingDeliveryNotes));

    if (!run.options.includeTranscript)
        return;
    // The stop is checked between the notes and the four transcript files, so a cancellation seen
    // here leaves only the notes written.
    run.throwIfCancelled();
    writeTranscriptAndActionMap(run, folder);
    run.reportProgress(std::string(PackExportTexts::writingTranscript), kTranscriptUnits);
}

} // namespace quillmark::MediaExporter
