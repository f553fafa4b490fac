#include "app/actions/PackExportAction.h"

#include <fmt/format.h>

#include "app/actions/ExportSources.h"

namespace quillmark {

namespace fs = std::filesystem;

MediaExportResult runPackExportRequest(const PackExportRequest& request,
                                                      const MediaExporter::PackProgress& progress,
                                                      std::stop_token stop) {
    return withSecurityScopedBookmark(request.masterGrant, [&](const fs::path& master) {
        const auto exportTo = [&](const fs::path& destination) {
            return MediaExporter::exportPack(
                master, destination, request.project, request.studio, request.options, request.library,
                exportCacheFolder(request.project, request.library), progress, stop);
        };
        if (!request.exportGrant)
            return exportTo(request.defaultExportRoot);
        return withSecurityScopedBookmark(*request.exportGrant, exportTo);
    });
}

std::optional<std::string> exportFolderRefusal(bool hasExportGrant, std::string_view channel) {
    if (hasExportGrant || channel != "appstore")
        return std::nullopt;
    return "Choose an export folder.";
}

std::string packExportResultText(const MediaExportResult& result) {
    const std::string name = result.outputURL.filename().string();
    const std::int64_t fallbacks = result.savedStillFallbackCount;
    if (fallbacks < 1)
        return fmt::format("Content pack exported to {}.", name);
    if (fallbacks == 1)
        return fmt::format("Content pack exported to {}. 1 still was copied from the picture already on this "
                           "computer because the master frame could not be encoded.",
                           name);
    return fmt::format("Content pack exported to {}. {} stills were copied from the pictures already on this "
                       "computer because the master frame could not be encoded.",
                       name, fallbacks);
}

} // namespace quillmark
