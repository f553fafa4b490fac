/*
 * Maps each menu job to the pack request and the title its menu item uses, and lists the Export
 * Clip entries from the export options.
 */
#include "ui/shell/MenuCommandRules.h"

namespace quillmark {

PackJob menuPackJob(MenuJob job) {
    PackJob request;
    switch (job) {
    case MenuJob::addVersions:
        request.socialAdd = true;
        break;
    case MenuJob::replaceBatch:
        request.socialReplace = true;
        break;
    case MenuJob::splitStems:
        request.stems = true;
        request.forceStems = true;
        break;
    // The combined item turns on stems, transcription and the timeline, and forces both stems and
    // transcription.
    case MenuJob::splitStemsAndTranscribe:
        request.stems = true;
        request.transcribe = true;
        request.forceStems = true;
        request.forceTranscribe = true;
        request.timeline = true;
        break;
    }
    return request;
}

std::string menuJobTitle(MenuJob job) {
    switch (job) {
    case MenuJob::addVersions:
        return "Add versions";
    case MenuJob::replaceBatch:
        return "Replace batch";
    case MenuJob::splitStems:
        return "Split stems";
    case MenuJob::splitStemsAndTranscribe:
        return std::string("Split stems") + " + " + "Transcribe lyrics";
    }
    // Each of the four cases returns above, so this line runs only for a value outside the enum.
    return {};
}

std::vector<ClipExportEntry> exportClipEntries(const ExportOptions& options) {
    std::vector<ClipExportEntry> entries = {{"High-resolution MP4", ClipExportKind::sourceMP4()},
                                            {"GIF", ClipExportKind::gif()}};
    // Only the formats that clipFormats keeps from the resolved social formats are appended, after
    // the two fixed entries. Each is titled by title(format).
    for (SocialFormat format : clipFormats(options.resolvedSocialFormats()))
        entries.push_back({std::string(title(format)), ClipExportKind::social(format)});
    return entries;
}

} // namespace quillmark
