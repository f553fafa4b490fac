/*
 * Creates the export's staging folder, removes it again unless the export committed it, and maps
 * staged paths into the pack. StagingFolder::create makes a new directory and records its device
 * and inode right away. The destructor removes the tree only when three things hold: this object
 * still owns it, it was never committed, and the same directory still sits at the path.
 * relativePathUnder and committedURL turn a staged file's path into its place under the pack.
 * hasReadableSavedStill reports whether any candidate frame has a saved picture that decodes.
 */
#include "export/PackResult.h"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

#include <fmt/format.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/image/ImageFiles.h"

namespace quillmark::MediaExporter {

namespace {

// lstat does not follow a symbolic link, so a link placed at the path shows its own identity and
// never matches the recorded directory.
std::optional<struct stat> identityOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

bool decodes(const std::string& path) {
    // An empty path is rejected before any read is tried.
    return !path.empty() && image::readImage(path).has_value();
}

} // namespace

StagingFolder StagingFolder::create(const std::filesystem::path& path) {
    // mkdir fails when anything already exists at the path, so a StagingFolder only ever refers to
    // a directory this call made.
    if (::mkdir(path.c_str(), 0777) != 0) {
        const std::error_code error(errno, std::generic_category());
        throw FileOperationError(fmt::format("The staging folder “{}” could not be created ({}).",
                                             path.filename().string(), error.message()));
    }
    const auto info = identityOf(path);
    if (!info)
        throw FileOperationError(
            fmt::format("The staging folder “{}” vanished as it was created.", path.filename().string()));
    return StagingFolder(path, info->st_dev, info->st_ino);
}

StagingFolder::StagingFolder(std::filesystem::path path, dev_t device, ino_t inode)
    : path_(std::move(path)), device_(device), inode_(inode) {}

StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : path_(std::move(other.path_)), device_(other.device_), inode_(other.inode_),
      committed_(other.committed_), owned_(other.owned_) {
    // The moved-from object gives up removal, so only the new owner can delete the folder.
    other.owned_ = false;
}

StagingFolder::~StagingFolder() {
    removeStagingUnlessCommitted();
}

void StagingFolder::removeStagingUnlessCommitted() {
    if (!owned_ || committed_)
        return;
    // Cleared before any check, so a second call, including the one from the destructor, does
    // nothing.
    owned_ = false;
    const auto info = identityOf(path_);
    // Something else now at this path was not made by this export.
    if (!info || !S_ISDIR(info->st_mode) || info->st_dev != device_ || info->st_ino != inode_)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string relativePathUnder(const std::filesystem::path& file, const std::filesystem::path& root) {
    const std::string rootPath = root.lexically_normal().generic_string();
    const std::string filePath = file.lexically_normal().generic_string();
    std::string prefix = rootPath;
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    // The strict size test sends a file equal to the root to the fallback. For example, root
    // "/a/b" and file "/a/b/c/d.png" give prefix "/a/b/" and return "c/d.png", while "/x/e.png"
    // returns just "e.png".
    if (filePath.size() > prefix.size() && filePath.compare(0, prefix.size(), prefix) == 0)
        return filePath.substr(prefix.size());
    return file.filename().string();
}

std::filesystem::path StagedLocations::committedURL(const std::filesystem::path& staged) const {
    return pack / relativePathUnder(staged, staging);
}

bool hasReadableSavedStill(const std::vector<CandidateFrame>& frames) {
    for (const CandidateFrame& frame : frames) {
        if (decodes(frame.rescuedPath) || decodes(frame.thumbnailPath))
            return true;
    }
    return false;
}

} // namespace quillmark::MediaExporter
