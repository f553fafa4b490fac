#pragma once

// The manifest record and caption every file of one still shares: the
// still's source time, score, lyric and action, with the unit's own kind,
// file and reason.

#include <filesystem>
#include <string>

#include "export/clips/Manifests.h"
#include "export/clips/PackFileHelpers.h"
#include "export/pack/PackStillPass.h"

namespace quillmark::MediaExporter {

inline ExportManifestRecord stillUnitRecord(const PackExportRun& run, const PackStill& still,
                                            std::string kind, const std::filesystem::path& file,
                                            std::string reason) {
    ExportManifestRecord record;
    record.kind = std::move(kind);
    record.file = relativePath(file, run.stagingPath());
    record.sourceTimestamp = still.sourceTime;
    record.score = still.frame.scores.overall();
    record.reason = std::move(reason);
    record.lyric = still.frame.lyric;
    record.action = std::string(title(still.frame.visualAction));
    return record;
}

// "01:05.400  " followed by the score summary: the label of a still's
// contact-sheet cell and of its proof in the gallery.
inline std::string stillCaption(const CandidateFrame& frame) {
    return frame.timecode() + "  " + frame.scores.summaryLine();
}

} // namespace quillmark::MediaExporter
