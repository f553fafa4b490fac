/*
 * Lists the exportable files of one still and finds an upscale on disk that can be reused.
 * finishedExports adds at most one Original entry, then the rescued file as the creative upscale,
 * then each file of the rescue folder. When the rescued file turns up again among those folder
 * files, it is skipped. existingUpscale rebuilds the file name that an upscale of this engine,
 * crop and strength would have, and accepts that file only when its pixel size fits.
 */
#include "stills/pictures/FinishedExports.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "stills/pictures/FullResolution.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillPaths.h"
#include "stills/pictures/UpscaleFiles.h"

namespace fs = std::filesystem;

namespace quillmark::StillPixels {

namespace {

// Tolerance in pixels, either way, for every size comparison here.
constexpr int sizeSlack = 8;
// With no expected crop size, an upscale is reused when its longer side is at least 481.
constexpr int unknownMasterUpscaleFrom = 481;

// A master side of 1 or less means the master is unknown, and then nothing counts as master-sized.
bool masterSized(const StillSize& size, int masterWidth, int masterHeight) {
    return masterWidth > 1 && masterHeight > 1 && std::abs(size.width - masterWidth) <= sizeSlack &&
           std::abs(size.height - masterHeight) <= sizeSlack;
}

FinishedExport entry(const std::string& path, const StillSize& size, std::string title,
                     FinishedExport::Kind kind, StillUpscale engine = StillUpscale::original) {
    return FinishedExport{path, std::move(title), path, size.width, size.height, kind, engine};
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

} // namespace

std::string FinishedExport::sizeText() const {
    if (width < 2 || height < 2)
        return {};
    return fmt::format("{}\u00d7{}", width, height);
}

std::string FinishedExport::menuTitle() const {
    const std::string size = sizeText();
    return size.empty() ? title : title + " " + size;
}

std::vector<FinishedExport> finishedExports(const CandidateFrame& frame, int masterWidth, int masterHeight) {
    std::vector<FinishedExport> exports;
    auto fullSized = [&](const std::string& path) -> std::optional<StillSize> {
        const auto size = pixelSize(path);
        if (size && isFullResolution(size->width, size->height, masterWidth, masterHeight))
            return size;
        return std::nullopt;
    };
    const auto full = fullStillURL(frame.thumbnailPath);
    // The full copy wins over the thumbnail; the thumbnail is listed only when there is no
    // full-resolution copy, and only if it is full resolution itself.
    if (const auto size = full ? fullSized(full->string()) : std::nullopt)
        exports.push_back(entry(full->string(), *size, "Original", FinishedExport::Kind::original));
    else if (const auto thumbnailSize = fullSized(frame.thumbnailPath))
        exports.push_back(
            entry(frame.thumbnailPath, *thumbnailSize, "Original", FinishedExport::Kind::original));

    if (frame.hasRescuedFile())
        if (const auto size = pixelSize(frame.rescuedPath))
            exports.push_back(
                entry(frame.rescuedPath, *size, "Creative upscale", FinishedExport::Kind::creative));

    // Paths are compared in standardized form, so the rescued file found again in the folder is
    // not listed twice; an empty standardized path skips nothing.
    const std::string rescued = standardizedPath(frame.rescuedPath);
    for (const fs::path& file : rescueFiles(frame)) {
        const std::string path = file.string();
        if (!rescued.empty() && standardizedPath(path) == rescued)
            continue;
        const auto size = pixelSize(path);
        if (!size)
            continue;
        const auto parsed = parseUpscaleFileName(path);
        // The still's own upscales at the master's size are left out. Files whose names do not
        // parse, or that name another still, are listed as Saved.
        if (parsed && parsed->id == frame.id) {
            if (masterSized(*size, masterWidth, masterHeight))
                continue;
            exports.push_back(entry(path, *size, versionTitle(path).value_or(""), FinishedExport::Kind::local,
                                    parsed->engine));
        } else {
            exports.push_back(entry(path, *size, "Saved", FinishedExport::Kind::saved));
        }
    }
    return exports;
}

std::optional<fs::path> existingUpscale(const CandidateFrame& frame, StillUpscale engine, int masterWidth,
                                        int masterHeight, const fs::path& cacheFolder, double strength) {
    if (engine == StillUpscale::original)
        return std::nullopt;
    // Without a rescue folder for the frame, the cache folder's Rescues subfolder is searched.
    const fs::path folder = rescuesFolder(frame).value_or(cacheFolder / "Rescues");
    const fs::path file = folder / upscaleFileName(frame, engine, frame.cropMode, strength);
    if (!isFile(file))
        return std::nullopt;
    const auto size = pixelSize(file.string());
    if (!size)
        return std::nullopt;
    // A file at the master's own size is never reused as an upscale.
    if (masterWidth >= 2 && masterHeight >= 2 && masterSized(*size, masterWidth, masterHeight))
        return std::nullopt;
    const int longer = std::max(size->width, size->height);
    // This is the size cropPixelSize gives for this crop at factor 2; if that is 3840 × 2160, a
    // file whose longer side is 3832 to 3848 is reused.
    const auto expected = cropPixelSize(frame.cropMode, masterWidth, masterHeight, 2);
    if (!expected)
        return longer >= unknownMasterUpscaleFrom ? std::optional(file) : std::nullopt;
    if (std::abs(longer - std::max(expected->width, expected->height)) <= sizeSlack)
        return file;
    // With a manual crop in this mode, the file is also taken when its longer side exceeds a
    // quarter of the master's (integer division), for example above 960 for a 3840-wide master.
    if (frame.manualCrop(frame.cropMode) && longer > std::max(masterWidth, masterHeight) / 4)
        return file;
    return std::nullopt;
}

} // namespace quillmark::StillPixels
