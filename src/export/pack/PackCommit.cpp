#include "export/pack/PackCommit.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "export/clips/MediaExporterError.h"
#include "export/pack/PackExportTexts.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark::MediaExporter {

namespace fs = std::filesystem;

void movePackByClaimingName(const fs::path& staging, const fs::path& pack) {
    // rename(2) replaces an empty folder, so the name must be this run's own
    // empty claim before anything moves onto it.
    if (::mkdir(pack.c_str(), 0777) != 0)
        throw MediaExporterError::cannotCommitOutput();
    if (::rename(staging.c_str(), pack.c_str()) != 0) {
        ::rmdir(pack.c_str()); // only while still empty
        throw MediaExporterError::cannotCommitOutput();
    }
}

namespace {

// The commit's own error, with the operating system's nested for the failure log.
[[noreturn]] void throwCannotCommit(int error, const char* action) {
    try {
        throw std::system_error(error, std::generic_category(), action);
    } catch (const std::system_error&) {
        std::throw_with_nested(MediaExporterError::cannotCommitOutput());
    }
}

} // namespace

void flushStagedPack(const fs::path& staging) {
    // One syncfs for the whole file system costs far less than an fsync per
    // file of a pack of hundreds, and also writes the folders' entries.
    const int folder = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        throwCannotCommit(errno, "open the staged pack to flush it");
    const int synced = ::syncfs(folder);
    const int error = errno;
    ::close(folder);
    if (synced != 0)
        throwCannotCommit(error, "flush the staged pack to the disk");
}

void movePackIntoPlace(const fs::path& staging, const fs::path& pack, const PackFlush& flush) {
    flush(staging);
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, pack.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EINVAL || errno == ENOSYS) {
        movePackByClaimingName(staging, pack);
        return;
    }
    throw MediaExporterError::cannotCommitOutput();
}

MediaExportResult commitPack(PackExportRun& run) {
    run.throwIfCancelled();
    const fs::path staging = run.stagingPath();
    movePackIntoPlace(staging, run.packURL);
    run.staging->markCommitted();

    MediaExportResult result;
    result.outputURL = run.packURL;
    const StagedLocations locations{staging, run.packURL};
    result.files.reserve(run.files.size());
    for (const fs::path& file : run.files)
        result.files.push_back(locations.committedURL(file));
    result.savedStillFallbackCount = run.savedStillFallbackCount;
    result.savedFullStillCount = run.savedStillFallbackCount;
    result.savedPreviewCount = 0;

    // The pack is on disk: a caller whose hop to the main thread was ended
    // by the stop must still get the result, never a cancellation.
    try {
        if (run.progress)
            run.progress(std::string(PackExportTexts::exportComplete), 1.0);
    } catch (const Cancelled&) {
    }
    return result;
}

} // namespace quillmark::MediaExporter
