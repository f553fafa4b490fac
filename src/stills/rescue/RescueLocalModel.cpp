/*
 * Runs the local creative upscaler on a still. The tool is searched for in PATH and then in fixed
 * folders, a pair of per-run working files is named in the cache's Rescues folder, and
 * SeedVR2Runner turns channel, model folder and tool into a command or a refusal. The input JPEG
 * is then written, the tool run and its output read back. runLocalModel ties the steps together,
 * and WorkingFiles deletes both files on return or on any exception.
 */
#include "stills/rescue/RescueLocalModel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <unistd.h>

#include <fmt/format.h>

#include "model/Preferences.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/foundation/Text.h"
#include "platform/system/XdgFolders.h"
#include "stills/pictures/StillImages.h"
#include "stills/rescue/RescueTexts.h"
#include "stills/rescue/SeedVR2Runner.h"
#include "stills/rescue/SeedVR2RunnerError.h"

namespace fs = std::filesystem;

namespace quillmark::Rescue {

namespace {

bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    // Needs a regular file with execute permission for this process; a directory of that name, a
    // file without the execute bit, or a filesystem error counts as not found.
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Guards the working files of one run: deleted when the run ends, however.
struct WorkingFiles {
    // Held by reference, so the LocalRescueFiles it guards must outlive it; runLocalModel declares
    // both as locals in that order.
    const LocalRescueFiles& files;
    ~WorkingFiles() { removeLocalRescueFiles(files); }
};

} // namespace

std::optional<fs::path> findCreativeTool(const std::optional<std::string>& pathValue,
                                         const std::vector<fs::path>& extraFolders) {
    std::vector<std::string> candidates;
    if (pathValue) {
        std::string_view rest = *pathValue;
        while (true) {
            // Empty pieces are kept here: "/usr/bin::/bin" yields "/usr/bin", "" and "/bin", and a
            // trailing colon yields a final empty piece, all dropped below.
            const std::size_t colon = rest.find(':');
            candidates.emplace_back(rest.substr(0, colon));
            // With no colon left, substr took the whole rest, so the last piece is added before
            // the loop stops.
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const fs::path& folder : extraFolders)
        candidates.push_back(folder.string());

    std::vector<fs::path> tried;
    for (const std::string& candidate : candidates) {
        const std::string folder = trimmed(candidate);
        // A relative piece would find a tool by the current folder of the
        // moment, which is nobody's choice.
        if (folder.empty() || folder.front() != '/')
            continue;
        // Normalising makes "/usr/./local/bin" and "/usr/local/bin" give the same path, so a
        // folder listed twice, in PATH or in extraFolders, is tried once.
        const fs::path path = (fs::path(folder) / SeedVR2Runner::toolName).lexically_normal();
        if (std::find(tried.begin(), tried.end(), path) != tried.end())
            continue;
        tried.push_back(path);
        if (isExecutableFile(path))
            return path;
    }
    return std::nullopt;
}

std::optional<fs::path> findCreativeTool() {
    // An unset PATH passes none, so only the extra folders are searched.
    const char* path = std::getenv("PATH");
    return findCreativeTool(path ? std::optional<std::string>(path) : std::nullopt,
                            SeedVR2Runner::extraSearchFolders());
}

LocalRescueFiles localRescueFiles(const fs::path& cacheFolder, const Uuid& frameID) {
    const fs::path folder = cacheFolder / "Rescues";
    const std::string id = frameID.toString();
    // A fresh random run id keeps concurrent runs on one still apart; both names share it, so the
    // input and output of a run belong together.
    const std::string run = Uuid::random().toString();
    return {folder / fmt::format("{}-local-input-{}.jpg", id, run),
            folder / fmt::format("{}-local-output-{}.png", id, run)};
}

void removeLocalRescueFiles(const LocalRescueFiles& files) {
    removeQuietly(files.input);
    removeQuietly(files.output);
}

QImage runCreativeModel(const fs::path& modelFolder, const std::vector<std::uint8_t>& jpeg,
                        const LocalRescueFiles& files, std::string_view channel,
                        const std::optional<fs::path>& toolPath, std::stop_token stop) {
    const SeedVR2ModelLayout layout = SeedVR2Runner::modelLayout(modelFolder);
    const SeedVR2Plan plan =
        SeedVR2Runner::plan(channel, layout, toolPath ? toolPath->string() : std::string(),
                            modelFolder.string(), files.input.string(), files.output.string());
    // A plan message (unrecognised model folder or missing tool) becomes the status line as it is.
    // A plan with neither message nor command comes from a channel without the local run and gets
    // localModelDirectOnly.
    if (plan.message)
        throw StatusLine(*plan.message);
    if (!plan.command)
        throw StatusLine(std::string(localModelDirectOnly));

    // Written atomically, so the tool never reads a half-written still.
    writeFileAtomically(files.input,
                        std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
    std::error_code error;
    // Removing a stale output first means a picture found afterwards can only be this run's;
    // fs::remove reports no error for a missing file, so only a real failure throws.
    fs::remove(files.output, error);
    if (error)
        throw FileOperationError(fmt::format("Quillmark could not delete the old \"{}\" ({}).",
                                             files.output.filename().string(), error.message()));
    SeedVR2Runner::run(*plan.command, stop);
    // If the run returns but leaves nothing readable at the output path, the result is noImage.
    auto picture = StillPixels::image(files.output.string());
    if (!picture)
        throw SeedVR2RunnerError::noImage();
    return std::move(*picture);
}

QImage runLocalModel(const fs::path& cacheFolder, const Uuid& frameID, const fs::path& modelFolder,
                     const std::vector<std::uint8_t>& jpeg, std::stop_token stop) {
    // runCreativeModel writes into Rescues without creating it, so the folder is made here first.
    ensureDirectory(cacheFolder / "Rescues");
    const LocalRescueFiles files = localRescueFiles(cacheFolder, frameID);
    // Declared before the run, so its destructor deletes both working files after the picture is
    // already in memory, on success or on an exception.
    const WorkingFiles cleanup{files};
    return runCreativeModel(modelFolder, jpeg, files, distributionChannel(), findCreativeTool(), stop);
}

} // namespace quillmark::Rescue
