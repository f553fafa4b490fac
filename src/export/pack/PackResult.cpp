#include "export/pack/PackResult.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "export/clips/PackFileHelpers.h"
#include "log/StudioLog.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/image/ImageFiles.h"

namespace quillmark::MediaExporter {

namespace {

bool sameItem(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool decodes(const std::string& path) {
    return !path.empty() && image::readImage(path).has_value();
}

} // namespace

StagingFolder StagingFolder::create(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0777) != 0) {
        const std::error_code error(errno, std::generic_category());
        throw FileOperationError(fmt::format("The staging folder “{}” could not be created ({}).",
                                             path.filename().string(), error.message()));
    }
    UniqueFd descriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!descriptor.isOpen()) {
        const std::error_code error(errno, std::generic_category());
        // The folder is this call's own and still empty: leave no stray
        // "(exporting)" folder behind. rmdir never removes a folder with content.
        ::rmdir(path.c_str());
        throw FileOperationError(fmt::format("The staging folder “{}” could not be opened ({}).",
                                             path.filename().string(), error.message()));
    }
    return StagingFolder(path, std::move(descriptor));
}

StagingFolder::StagingFolder(std::filesystem::path path, UniqueFd descriptor)
    : path_(std::move(path)), descriptor_(std::move(descriptor)) {}

StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::move(other.descriptor_)), committed_(other.committed_),
      owned_(other.owned_) {
    other.owned_ = false;
}

StagingFolder::~StagingFolder() {
    removeStagingUnlessCommitted(); // while the descriptor still holds the folder's identity
}

void StagingFolder::removeStagingUnlessCommitted() {
    if (!owned_ || committed_)
        return;
    owned_ = false;
    struct stat created {};
    struct stat current {};
    // Something else now at this path was not made by this export.
    if (::fstat(descriptor_.get(), &created) != 0 || ::lstat(path_.c_str(), &current) != 0 ||
        !S_ISDIR(current.st_mode) || !sameItem(created, current))
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path StagedLocations::committedURL(const std::filesystem::path& staged) const {
    return pack / relativePath(staged, staging);
}

void logSkippedUnit(const std::filesystem::path& unit, const std::exception& error) {
    // The unit's file is not there (it was removed or never made): a header
    // note would only say so.
    StudioLog::recordFailure("pack", unit, &error, std::string());
}

bool hasReadableSavedStill(const std::vector<CandidateFrame>& frames) {
    for (const CandidateFrame& frame : frames) {
        if (decodes(frame.rescuedPath) || decodes(frame.thumbnailPath))
            return true;
    }
    return false;
}

} // namespace quillmark::MediaExporter
