/*
 * Installs and loads the super-resolution model. loadModel serialises work through busy_ under
 * lock_. Callers wait on changed_ while a load runs, then reuse loaded_ if it still matches the
 * installed file, or else load it or call install with the lock released. install downloads the
 * archive named in the user defaults to a temporary file and checks its status and SHA-256. It
 * then copies the archive into the models folder, unpacks it and gives the first unpacked model
 * the installed name after a trial load.
 */
#include "stills/upscale/SuperResModelStore.h"

#include <cstdlib>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Cancelled.h"
#include "platform/net/DownloadChecksum.h"
#include "platform/system/UserDefaults.h"
#include "platform/system/XdgFolders.h"
#include "stills/upscale/LocalUpscalerError.h"
#include "stills/upscale/ModelArchiveReader.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// A temporary file outside the models folder, removed with the value, so a
// failed download leaves the folder as it was.
class TemporaryDownload {
  public:
    TemporaryDownload() {
        // mkstemp fills in the XXXXXX and creates the file, reserving the name; the descriptor is
        // closed at once and only the path is kept.
        std::string pattern = (fs::temp_directory_path() / "quillmark-model-XXXXXX").string();
        const int descriptor = ::mkstemp(pattern.data());
        if (descriptor < 0)
            throw FileOperationError("A temporary file for the model download could not be made.");
        ::close(descriptor);
        path_ = pattern;
    }
    ~TemporaryDownload() {
        std::error_code ignored;
        // Removal errors are ignored, as a destructor must not throw.
        fs::remove(path_, ignored);
    }
    TemporaryDownload(const TemporaryDownload&) = delete;
    TemporaryDownload& operator=(const TemporaryDownload&) = delete;

    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Strips spaces, tabs and line breaks at both ends, so a setting pasted with a trailing newline
// still counts.
std::string trimmedText(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

// The model an archive unpacked: the first ".onnx" file of the folder (by
// name) other than the installed one.
std::optional<fs::path> unpackedModel(const fs::path& folder) {
    std::optional<fs::path> found;
    // Files at any depth count; comparing paths picks the same file whatever order the directory
    // is listed in.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || path.extension() != ".onnx" ||
            path == folder / SuperResModelStore::modelName)
            continue;
        if (!found || path < *found)
            found = path;
    }
    return found;
}

} // namespace

SuperResModelSettings SuperResModelSettings::fromUserDefaults() {
    const UserDefaults defaults = UserDefaults::standard();
    return {trimmedText(defaults.stringValue(addressKey).value_or("")),
            trimmedText(defaults.stringValue(checksumKey).value_or(""))};
}

SuperResModelStore& SuperResModelStore::shared() {
    static SuperResModelStore store;
    return store;
}

fs::path SuperResModelStore::modelsFolder() {
    const fs::path folder = applicationSupportFolder() / "Quillmark" / "Models";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder))
        throw FileOperationError(fmt::format("The models folder {} could not be created.", folder.string()));
    return folder;
}

int SuperResModelStore::installationsStarted() const {
    const std::lock_guard lock(lock_);
    return installations_;
}

std::shared_ptr<ml::SuperResModel> SuperResModelStore::loadModel(std::stop_token stop) {
    const fs::path folder = modelsFolder();
    const fs::path installed = folder / modelName;
    std::unique_lock lock(lock_);
    // The wait ends when no load runs or when stop is requested; checkStop then ends the call in
    // the latter case.
    changed_.wait(lock, stop, [this] { return !busy_; });
    checkStop(stop);
    // A model is reused only while the installed file still exists, so deleting it makes the next
    // call install again.
    if (loaded_ && loaded_->file() == installed && fs::exists(installed))
        return loaded_;
    busy_ = true;
    // The lock is released during loading because install locks lock_ itself to count
    // installations, and std::mutex is not recursive; busy_ keeps other loaders waiting meanwhile.
    lock.unlock();
    std::shared_ptr<ml::SuperResModel> model;
    try {
        model = fs::exists(installed) ? ml::SuperResModel::load(installed) : install(folder, stop);
    } catch (...) {
        // busy_ must be cleared and waiters woken on any failure, or every later call would wait
        // forever.
        lock.lock();
        busy_ = false;
        lock.unlock();
        changed_.notify_all();
        throw;
    }
    lock.lock();
    loaded_ = model;
    busy_ = false;
    lock.unlock();
    changed_.notify_all();
    return model;
}

std::shared_ptr<ml::SuperResModel> SuperResModelStore::install(const fs::path& folder, std::stop_token stop) {
    const SuperResModelSettings settings = SuperResModelSettings::fromUserDefaults();
    if (settings.archiveAddress.empty())
        throw LocalUpscalerError::realESRGANUnavailable(UpscaleDetail::noArchiveSet);
    if (!net::isSha256Hex(settings.archiveSha256))
        throw LocalUpscalerError::realESRGANUnavailable(UpscaleDetail::noChecksumSet);
    {
        const std::lock_guard lock(lock_);
        // Counted only after the settings pass, so a call refused for missing settings starts no
        // installation.
        ++installations_;
    }
    const TemporaryDownload download;
    const net::DownloadResult result =
        net::downloadToFile(settings.archiveAddress, download.path(), stop, limits_);
    if (result.status < 200 || result.status > 299)
        throw LocalUpscalerError::realESRGANUnavailable(UpscaleDetail::downloadFailed(result.status));
    if (!net::matchesSha256(download.path(), settings.archiveSha256))
        throw LocalUpscalerError::realESRGANUnavailable(UpscaleDetail::checksumMismatch);

    const fs::path archive = folder / archiveName;
    std::error_code ignored;
    // A stale archive is removed first; a failed removal is ignored, since the copy overwrites
    // anyway.
    fs::remove(archive, ignored);
    // The temporary folder may be on another file system than the models folder.
    fs::copy_file(download.path(), archive, fs::copy_options::overwrite_existing);
    ModelArchiveReader::unzip(archive, folder);

    const std::optional<fs::path> unpacked = unpackedModel(folder);
    if (!unpacked)
        throw LocalUpscalerError::realESRGANUnavailable(UpscaleDetail::modelMissing);
    // Loading proves the file before it takes the installed name.
    (void)ml::SuperResModel::load(*unpacked);
    const fs::path installed = folder / modelName;
    fs::rename(*unpacked, installed);
    // Loaded again from its final path, which later calls compare against loaded_->file().
    return ml::SuperResModel::load(installed);
}

} // namespace quillmark
