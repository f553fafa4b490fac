/*
 * Builds the names a download writes: a slug taken from the project's artist or title, numbered
 * folder and file paths that step past anything already on disk, and the formatted names of
 * stills, clips and vertical versions. The folder probe and the folder creation share `numbered`,
 * so both try the same sequence: `name`, `name-2`, `name-3`. File names go to uniqueDestination
 * once the extension is split off. Clip and vertical names start with the slug and then give the
 * one-based position, zero-padded.
 */
#include "app/actions/DownloadNames.h"

#include <system_error>

#include <fmt/format.h>

#include "model/DisplayTexts.h"
#include "model/FileNames.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RawValues.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// Counter 1 gives the bare name and any higher counter appends "-N", so "Live" runs "Live",
// "Live-2", "Live-3" and never "Live-1".
fs::path numbered(const fs::path& parent, std::string_view name, int counter) {
    return parent / (counter > 1 ? fmt::format("{}-{}", name, counter) : std::string(name));
}

// symlink_status does not follow links, so a dangling link still counts as taken; when the status
// cannot be read, the returned status is not known and the path counts as free.
bool taken(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Colons cannot stand in the file names this feeds, so a clock text such as "01:05" becomes
// "01-05".
std::string clockStamp(double seconds) {
    std::string text = clockText(seconds);
    for (char& character : text)
        if (character == ':')
            character = '-';
    return text;
}

} // namespace

std::string downloadSlug(std::string_view text) {
    std::string slug = fileNamePart(text);
    // No slug is ever empty, so every name built from one starts with real text.
    return slug.empty() ? "quillmark" : slug;
}

std::string downloadBaseName(const QuillmarkProject& project) {
    // The title is used only when the artist is empty.
    return project.artist.empty() ? project.title() : project.artist;
}

fs::path uniqueFolderURL(std::string_view name, const fs::path& parent) {
    // The loop has no upper bound and ends at the first counter whose path is free. It only checks
    // the path and creates nothing.
    for (int counter = 1;; ++counter)
        if (fs::path candidate = numbered(parent, name, counter); !taken(candidate))
            return candidate;
}

fs::path createUniqueFolder(std::string_view name, const fs::path& parent) {
    for (int counter = 1;; ++counter) {
        const fs::path candidate = numbered(parent, name, counter);
        std::error_code error;
        // Creation is itself the test, so no other job can take the name between a check and a
        // create. An existing folder gives false with no error and an existing file gives
        // file_exists. Both go on to the next counter.
        if (fs::create_directory(candidate, error))
            return candidate;
        // Something already at the name (folder, file or link) takes it:
        // the next name is tried.
        if (error && error != std::errc::file_exists)
            throw FileOperationError(fmt::format("Quillmark could not create the folder \"{}\" ({}).",
                                                 candidate.filename().string(), error.message()));
    }
}

fs::path uniqueFileURL(std::string_view name, const fs::path& folder) {
    const fs::path file(name);
    // extension() keeps the leading dot, which is removed here: "clip.mp4" gives stem "clip" and
    // extension "mp4". A name without a dot passes an empty extension.
    std::string extension = file.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    return uniqueDestination(folder, file.stem().string(), extension);
}

std::string downloadStillName(const QuillmarkProject& project, const CandidateFrame& frame, std::size_t index,
                              bool png, StillUpscale engine, std::string_view prefix,
                              std::optional<FrameCropSize> size) {
    StillFileNameRequest request =
        stillFileNameRequest(project, frame.timestamp, frame.cropMode, engine, png, size);
    // The frame's hero flag overrides whatever label stillFileNameRequest set.
    request.label = frame.isHero ? "hero" : "still";
    // Positions are zero-based, so index 0 is named 1.
    request.index = static_cast<int>(index) + 1;
    return std::string(prefix) + stillFileName(request);
}

std::string downloadClipName(const QuillmarkProject& project, double start, std::size_t index) {
    // `{:03d}` pads the one-based position, so index 3 gives "004".
    return fmt::format("{}-clip-{:03d}-{}.mp4", downloadSlug(downloadBaseName(project)), index + 1,
                       clockStamp(start));
}

std::string verticalFileName(const QuillmarkProject& project, const SocialVersion& version,
                             std::size_t index) {
    // Each setting's raw value is slugged too, so its case and spaces become lower-case runs
    // joined by "-".
    return fmt::format("{}-vertical-{:02d}-{}-{}-{}.mp4", downloadSlug(downloadBaseName(project)), index + 1,
                       downloadSlug(rawValue(version.captionStyle)), downloadSlug(rawValue(version.look)),
                       downloadSlug(rawValue(version.framing)));
}

std::string downloadSummary(std::size_t count, std::string_view folderName) {
    // Only a count of exactly 1 is singular; 0 reads "Downloaded 0 files".
    if (count == 1)
        return fmt::format("Downloaded 1 file to {}.", folderName);
    return fmt::format("Downloaded {} files to {}.", count, folderName);
}

} // namespace quillmark
