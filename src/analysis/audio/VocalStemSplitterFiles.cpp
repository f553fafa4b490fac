/*
 * Finds the files a stem split reads and writes: the per-project cache pair of vocals and
 * instrumental, the song file chosen from several candidate paths, and stems found by name inside
 * a folder. Paths given as text are trimmed and made absolute and normal first. existingFile is
 * the shared test that each lookup falls through in turn: it accepts anything that exists and is
 * not a directory. A cache pair also has to pass looksSeparated, so a pair that fails that test
 * reads as no cache at all.
 */
#include "analysis/audio/VocalStemSplitter.h"

#include <algorithm>
#include <system_error>

#include "platform/foundation/Text.h"
#include "platform/system/XdgFolders.h"

namespace fs = std::filesystem;

namespace quillmark::VocalStemSplitter {

namespace {

// An absolute path with "." and ".." resolved and no trailing separator.
fs::path standardized(const std::string& path) {
    std::error_code error;
    // fs::absolute can fail; the path is then kept as given instead of throwing.
    fs::path result = fs::absolute(fs::path(path), error);
    if (error)
        result = fs::path(path);
    result = result.lexically_normal();
    // lexically_normal keeps a trailing separator ("/a/b/" stays "/a/b/" with an empty filename),
    // so the parent gives "/a/b"; a bare root such as "/" is its own parent and is left alone.
    if (!result.has_filename() && result.has_parent_path() && result != result.root_path())
        result = result.parent_path();
    return result;
}

} // namespace

fs::path cacheFolder(const Uuid& projectID) {
    return quillmarkCacheFolder() / "Stems" / projectID.toString();
}

fs::path cacheFolder(const QuillmarkProject& project) {
    return cacheFolder(project.id);
}

std::optional<StemPair> cachedStems(const Uuid& projectID) {
    const fs::path folder = cacheFolder(projectID);
    // split writes to these same two names, so the names here and there must change together.
    StemPair pair{folder / "vocals.wav", folder / "instrumental.wav"};
    if (!looksSeparated(pair.first, pair.second))
        return std::nullopt;
    return pair;
}

std::optional<StemPair> cachedStems(const QuillmarkProject& project) {
    return cachedStems(project.id);
}

void removeCachedStems(const Uuid& projectID) {
    std::error_code ignored;
    // Errors are ignored, and removing a folder that does not exist is not one.
    fs::remove_all(cacheFolder(projectID), ignored);
}

// Blank or whitespace-only text gives none. A status error, a missing entry or a directory give
// none. fs::status follows links, so a link to a file passes and a dangling link does not.
std::optional<fs::path> existingFile(std::string_view path) {
    const std::string text = trimmed(path);
    if (text.empty())
        return std::nullopt;
    const fs::path url = standardized(text);
    std::error_code error;
    const fs::file_status status = fs::status(url, error);
    if (error || !fs::exists(status) || fs::is_directory(status))
        return std::nullopt;
    return url;
}

// The extension is matched case-insensitively without its dot, so "Song.WAV" passes; failing that,
// any name containing "-audio." passes, such as "take-audio.bin".
bool isAudioFile(std::string_view path) {
    static constexpr std::string_view extensions[] = {"wav", "m4a",  "mp3", "aac",
                                                      "caf", "aiff", "aif", "flac"};
    const fs::path file{std::string(path)};
    std::string extension = lowercased(file.extension().string());
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    if (std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions))
        return true;
    return lowercased(file.filename().string()).find("-audio.") != std::string::npos;
}

std::optional<fs::path> songFile(const SongFileCandidates& candidates) {
    // An explicit path decides alone: if it does not exist the result is none, and the other
    // candidates are not tried.
    if (candidates.explicitPath)
        return existingFile(*candidates.explicitPath);
    if (auto found = existingFile(candidates.storedPath))
        return found;
    if (auto found = existingFile(candidates.secondPath.value_or("")))
        return found;
    // The candidate path is tried only when its name looks like audio.
    if (candidates.candidatePath && isAudioFile(*candidates.candidatePath))
        if (auto found = existingFile(*candidates.candidatePath))
            return found;
    // The fallback is returned without any check that it exists, and only when fallback is
    // allowed.
    if (candidates.allowsFallback && candidates.fallbackPath) {
        const std::string fallback = trimmed(*candidates.fallbackPath);
        if (!fallback.empty())
            return standardized(fallback);
    }
    return std::nullopt;
}

std::string missingStemMessage(std::string_view path, bool instrumental) {
    const std::string kind = instrumental ? "instrumental" : "vocals";
    // A blank path means no file was ever recorded; a non-blank one means the recorded file has
    // gone.
    if (trimmed(path).empty())
        return "No " + kind + " file on disk yet.";
    return "That " + kind + " file is no longer on disk.";
}

std::optional<fs::path> projectStemsFolder(std::string_view root, std::string_view folderName) {
    const std::string trimmedRoot = trimmed(root);
    if (trimmedRoot.empty())
        return std::nullopt;
    std::string name = trimmed(folderName);
    // A blank folder name falls back to "06_Stems"; the result is not checked for existence.
    if (name.empty())
        name = "06_Stems";
    return standardized(trimmedRoot) / name;
}

// Case-insensitive and blind to the extension. An instrumental is exactly "no_vocals.wav" or any
// name mentioning "instrumental". Vocals must mention "vocals" but neither "instrumental" nor
// "no_vocals", so "no_vocals.wav" never counts as vocals.
bool isStemName(std::string_view name, bool instrumental) {
    const std::string lower = lowercased(name);
    const bool mentionsInstrumental = lower.find("instrumental") != std::string::npos;
    if (instrumental)
        return lower == "no_vocals.wav" || mentionsInstrumental;
    return lower.find("vocals") != std::string::npos && !mentionsInstrumental &&
           lower.find("no_vocals") == std::string::npos;
}

std::optional<fs::path> findStem(const fs::path& folder, bool instrumental) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return std::nullopt;
    for (const fs::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        if (isStemName(name, instrumental))
            names.push_back(std::move(name));
    }
    // Sorting makes the pick independent of directory order. existingFile then skips a matching
    // subfolder in favour of the next name.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (auto found = existingFile((folder / name).string()))
            return found;
    return std::nullopt;
}

std::optional<fs::path> locateStem(std::string_view storedPath, const fs::path& fallback,
                                   const std::optional<fs::path>& folder, bool instrumental) {
    // Tries the stored path, then the fallback file, then a search of the folder by stem name.
    if (auto found = existingFile(storedPath))
        return found;
    if (auto found = existingFile(fallback.string()))
        return found;
    if (folder)
        return findStem(*folder, instrumental);
    return std::nullopt;
}

StemFileChecks fileChecks() {
    StemFileChecks checks;
    // Wraps both checks as callables so that callers can be handed them, or handed others, in
    // their place.
    checks.hasCachedStems = [](const QuillmarkProject& project) { return cachedStems(project).has_value(); };
    checks.looksSeparated = [](const fs::path& vocal, const fs::path& instrumental) {
        return looksSeparated(vocal, instrumental);
    };
    return checks;
}

} // namespace quillmark::VocalStemSplitter
