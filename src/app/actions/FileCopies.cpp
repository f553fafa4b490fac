/*
 * Places copies without losing the file they replace: copyOver writes a hidden scratch copy beside
 * the destination and renames it over the target. copyFile picks a free name first, and
 * copyItemReplacing first creates the destination's folders. appendUniqueFile keeps path lists
 * free of duplicate standardised paths.
 */
#include "app/actions/FileCopies.h"

#include <system_error>

#include <fmt/format.h>

#include "app/actions/DownloadNames.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/foundation/Uuid.h"
#include "stills/pictures/StillPaths.h"

namespace quillmark {

namespace fs = std::filesystem;

void copyOver(const fs::path& source, const fs::path& destination) {
    // The scratch file sits in the destination's folder, so the rename stays on one file system.
    // The leading dot hides it, and the random UUID keeps two copies to one destination from
    // sharing a scratch name.
    const fs::path scratch =
        destination.parent_path() /
        fmt::format(".{}.copy-{}", destination.filename().string(), Uuid::random().toString());
    std::error_code error;
    fs::copy_file(source, scratch, fs::copy_options::overwrite_existing, error);
    // The rename runs only after a complete copy, and rename replaces an existing destination.
    if (!error)
        fs::rename(scratch, destination, error);
    if (error) {
        // Whichever step failed, the partial scratch file is removed before throwing.
        removeQuietly(scratch);
        throw FileOperationError(fmt::format("Quillmark could not copy \"{}\" to \"{}\" ({}).",
                                             source.filename().string(), destination.filename().string(),
                                             error.message()));
    }
}

fs::path copyFile(const fs::path& source, std::string_view name, const fs::path& folder) {
    fs::path target = uniqueFileURL(name, folder);
    copyOver(source, target);
    return target;
}

void copyItemReplacing(const fs::path& source, const fs::path& destination) {
    // A source that is the destination by standardised path returns without touching the file.
    if (StillPixels::standardizedPath(source.string()) == StillPixels::standardizedPath(destination.string()))
        return;
    std::error_code error;
    // create_directories reports no error for folders that already exist.
    fs::create_directories(destination.parent_path(), error);
    if (error)
        throw FileOperationError(fmt::format("Quillmark could not create the folder \"{}\" ({}).",
                                             destination.parent_path().filename().string(), error.message()));
    copyOver(source, destination);
}

void appendUniqueFile(const fs::path& url, std::set<std::string>& seen, std::vector<fs::path>& list) {
    if (seen.insert(StillPixels::standardizedPath(url.string())).second)
        list.push_back(url);
}

} // namespace quillmark
