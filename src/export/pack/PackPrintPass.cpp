/*
 * Writes the print pass. For each print still whose picture the still pass kept, it draws three
 * sheets (square, story and one-sheet) with a shared header. Each sheet is named from a slug
 * prefix, the still's position and the layout, then listed and recorded. writeSheet turns any
 * failure except cancellation into false, so the loop drops that sheet. The kept pictures are
 * cleared at the end, so run.printPictures must have been filled by the still pass before this
 * runs.
 */
#include <exception>
#include <string>

#include "export/clips/PackFileHelpers.h"
#include "export/clips/PrintSheets.h"
#include "export/pack/PackStillPass.h"
#include "export/pack/PackUnitFiles.h"
#include "model/PrintLayout.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark::MediaExporter {

namespace fs = std::filesystem;

namespace {

// This order is the order of each still's files and records; each layout adds one progress step
// only when its sheet is written.
constexpr PrintLayout printLayouts[] = {PrintLayout::square, PrintLayout::story, PrintLayout::onesheet};

// The kind is "print_" joined with the layout's file key, and the file path is taken relative to
// the staging folder rather than stored in full.
ExportManifestRecord sheetRecord(const PackExportRun& run, const CandidateFrame& hero, PrintLayout layout,
                                 const fs::path& file) {
    ExportManifestRecord record;
    record.kind = "print_" + std::string(fileKey(layout));
    record.file = relativePath(file, run.stagingPath());
    record.sourceTimestamp = hero.timestamp;
    record.score = hero.scores.overall();
    record.reason = std::string(title(layout));
    record.lyric = hero.lyric;
    record.action = std::string(title(hero.visualAction));
    return record;
}

// A sheet written under its name, or false when drawing or writing it failed.
bool writeSheet(PackExportRun& run, const QImage& picture, PrintLayout layout, const PrintSheetHeader& header,
                const fs::path& file) {
    try {
        writeUnitImage(run.entry.writeImage,
                       encodedImage(run.entry.printSheetJPEG(picture, layout, header), false), file);
        return true;
    } catch (const Cancelled&) {
        // Cancellation must end the export rather than count as one dropped sheet, so it is
        // rethrown before the general catch can swallow it.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void writePrintSheets(PackExportRun& run) {
    if (!run.options.includePrint)
        return;
    const PrintSheetHeader header = printSheetHeader(run.project, run.studio);
    // The stored artist decides, even when it is only blanks; the slug then falls back.
    const std::string prefix = slug(run.project.artist.empty() ? run.project.title() : run.project.artist);
    const fs::path folder = run.folder(PackFolder::print);

    for (std::size_t index = 0; index < run.printStills.size(); ++index) {
        const CandidateFrame& hero = run.printStills[index];
        const auto picture = run.printPictures.find(hero.id);
        if (picture == run.printPictures.end())
            continue; // its number stays taken
        for (PrintLayout layout : printLayouts) {
            run.throwIfCancelled();
            // The index is the still's position in printStills, not a count of written sheets:
            // with stills 0 and 2 kept and 1 missing, the names use 0 and 2.
            const fs::path file = folder / printFileName(prefix, static_cast<int>(index), layout);
            // A failed sheet is dropped without a word; its step stays uncounted.
            if (!writeSheet(run, picture->second, layout, header, file))
                continue;
            run.addFile(file);
            run.addRecord(sheetRecord(run, hero, layout, file));
            run.reportProgress("Writing announcement print");
        }
    }
    // The full-size pictures are not needed after every sheet has been tried, so they are released
    // here.
    run.printPictures.clear();
}

} // namespace quillmark::MediaExporter
