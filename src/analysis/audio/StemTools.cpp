/*
 * Works out what the stem split needs on this machine: a Python interpreter from a fixed, ordered
 * list of candidates, whether a separation model file sits in one of several cache folders, and a
 * temporary folder. StemSplitTools::current gathers the three into one snapshot. The helpers probe
 * the file system on every call and cache nothing, so the snapshot reflects the moment it was
 * taken.
 */
#include "analysis/audio/VocalStemSplitterRun.h"

#include <system_error>

#include <unistd.h>

#include "platform/foundation/Text.h"
#include "platform/foundation/VisibleEntries.h"
#include "platform/system/XdgFolders.h"

namespace fs = std::filesystem;

namespace quillmark::VocalStemSplitter {

namespace {

bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    // The error_code overload makes a missing or unreadable path yield false instead of throwing.
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

bool isModelName(const fs::path& path) {
    // The match is case-insensitive, so "Model.CKPT" counts as well.
    const std::string name = lowercased(path.filename().string());
    for (std::string_view suffix : {".safetensors", ".th", ".ckpt"})
        if (name.ends_with(suffix))
            return true;
    return false;
}

} // namespace

fs::path modelsFolder() {
    return xdgBaseFolder("XDG_DATA_HOME", ".local/share") / "Quillmark" / "Models";
}

std::vector<fs::path> pythonCandidates() {
    // Only the current user's own home is searched, never another account's.
    return {modelsFolder() / "demucs-venv/bin/python", homeFolder() / "miniconda3/bin/python",
            "/usr/bin/python3"};
}

std::optional<fs::path> pythonInterpreter() {
    // The first executable wins, so the app's own venv is preferred over miniconda and over the
    // system python3.
    for (const fs::path& candidate : pythonCandidates())
        if (isExecutableFile(candidate))
            return candidate;
    return std::nullopt;
}

std::vector<fs::path> modelFolders() {
    const fs::path home = homeFolder();
    return {home / ".cache/huggingface/hub/models--brevallon--HTDemucs",
            home / ".cache/torch/hub/checkpoints",
            xdgBaseFolder("XDG_CACHE_HOME", ".cache") / "torch/hub/checkpoints", modelsFolder() / "torch"};
}

bool modelIsInstalled() {
    for (const fs::path& folder : modelFolders())
        if (folderHoldsModel(folder))
            return true;
    return false;
}

bool folderHoldsModel(const fs::path& folder) {
    int looked = 0;
    bool found = false;
    visitVisibleEntries(folder, [&](const fs::directory_entry& entry) {
        // Stopping after 200 entries keeps a very large cache folder from stalling the check; a
        // false return from the visitor ends the walk.
        if (++looked > 200)
            return false;
        // found is overwritten for each entry; the result is still correct because the walk ends
        // as soon as it turns true.
        found = isModelName(entry.path());
        return !found;
    });
    return found;
}

StemSplitTools StemSplitTools::current() {
    StemSplitTools tools;
    tools.python = pythonInterpreter();
    tools.modelInstalled = modelIsInstalled();
    std::error_code error;
    tools.temporaryFolder = fs::temp_directory_path(error);
    // When the environment gives no usable temporary directory, "/tmp" is used instead of failing.
    if (error)
        tools.temporaryFolder = "/tmp";
    return tools;
}

} // namespace quillmark::VocalStemSplitter
