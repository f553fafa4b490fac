/*
 * Runs the content-pack export inside the captured grants, decides whether an export must first
 * ask for a folder, and builds the status sentence left after success. The export runs with the
 * master grant opened first and the export folder grant, when there is one, opened inside it. The
 * result sentence joins the skipped-units note and the master-frame fallback note onto the base
 * line.
 */
#include "app/actions/PackExportAction.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/actions/ExportSources.h"

namespace quillmark {

namespace fs = std::filesystem;

MediaExportResult runPackExportRequest(const PackExportRequest& request,
                                       const MediaExporter::PackProgress& progress, std::stop_token stop) {
    // The outer scope holds the master open for the whole routine, and whatever the inner lambda
    // returns is passed back out through it.
    return withSecurityScopedBookmark(request.masterGrant, [&](const fs::path& master) {
        // One lambda serves both destinations, so the default root and a granted folder run the
        // same export call with the same cache folder.
        const auto exportTo = [&](const fs::path& destination) {
            return MediaExporter::exportPack(
                master, destination, request.project, request.studio, request.options, request.library,
                exportCacheFolder(request.project, request.library), progress, stop);
        };
        // Without an export grant the default root is used directly and no second scope is opened.
        if (!request.exportGrant)
            return exportTo(request.defaultExportRoot);
        return withSecurityScopedBookmark(*request.exportGrant, exportTo);
    });
}

std::optional<std::string> exportFolderRefusal(bool hasExportGrant, std::string_view channel) {
    // The channel must equal "appstore" exactly: "appstore" without a grant gets the message,
    // while any other channel, or any grant, gets no value.
    if (hasExportGrant || channel != "appstore")
        return std::nullopt;
    return "Choose an export folder.";
}

namespace {

// "1 clip and 2 stills were skipped; the failure log says why.", or empty
// when nothing was skipped.
std::string skippedUnitsNote(const PackSkippedUnits& skipped) {
    // The table's order is the order of the sentence, and each kind carries its singular and
    // plural word.
    const struct {
        std::int64_t count;
        const char* one;
        const char* many;
    } kinds[] = {{skipped.clips, "clip", "clips"},
                 {skipped.stills, "still", "stills"},
                 {skipped.verticals, "vertical", "verticals"},
                 {skipped.stems, "stem", "stems"},
                 {skipped.clipSizes, "clip size", "clip sizes"}};
    std::vector<std::string> parts;
    for (const auto& kind : kinds)
        if (kind.count > 0)
            parts.push_back(fmt::format("{} {}", kind.count, kind.count == 1 ? kind.one : kind.many));
    if (parts.empty())
        return {};
    std::string list = parts.front();
    // Parts after the first are joined with commas, and the last one with " and ": "1 clip", "2
    // stills", "3 stems" give "1 clip, 2 stills and 3 stems".
    for (std::size_t at = 1; at < parts.size(); ++at)
        list += (at + 1 == parts.size() ? " and " : ", ") + parts[at];
    // "was" needs one listed kind and a total of one, as in "1 clip was skipped"; "2 clips" or two
    // kinds take "were".
    const bool single = parts.size() == 1 && skipped.total() == 1;
    return fmt::format("{} {} skipped; the failure log says why.", list, single ? "was" : "were");
}

} // namespace

std::string packExportResultText(const MediaExportResult& result) {
    // Only the output's file name goes into the sentence, not its folder.
    const std::string name = result.outputURL.filename().string();
    const std::string skipped = skippedUnitsNote(result.skipped);
    // A pack with units left out is never called complete without saying so.
    const std::string exported = skipped.empty()
                                     ? fmt::format("Content pack exported to {}.", name)
                                     : fmt::format("Content pack exported to {} — {}", name, skipped);
    // Only stills whose master frame failed get the note: a saved full still
    // is taken first by design, so after an analysis most stills come from one.
    const std::int64_t fallbacks = result.masterFrameFailureCount;
    // A count of zero or below adds nothing, so the sentence ends at the export line.
    if (fallbacks < 1)
        return exported;
    if (fallbacks == 1)
        return fmt::format("{} 1 still was copied from the picture already on this "
                           "computer because the master frame could not be encoded.",
                           exported);
    return fmt::format("{} {} stills were copied from the pictures already on this "
                       "computer because the master frame could not be encoded.",
                       exported, fallbacks);
}

} // namespace quillmark
