/*
 * Decides whether and how the local SeedVR2 upscaler can run. A model folder's layout is
 * recognised by which required files it holds, and channel, layout and tool path become either a
 * command or a refusal message. The command carries the tool's fixed argument list.
 * extraSearchFolders supplies the folders the tool search adds after PATH.
 */
#include "stills/rescue/SeedVR2Runner.h"

#include <system_error>

#include "platform/system/XdgFolders.h"

namespace fs = std::filesystem;

namespace quillmark::SeedVR2Runner {

namespace {

template <std::size_t N> bool holdsAll(const fs::path& folder, const std::array<std::string_view, N>& names) {
    for (std::string_view name : names) {
        std::error_code error;
        // An error while checking counts as a missing file, so an unreadable folder ends as
        // unrecognized rather than throwing.
        if (!fs::exists(folder / name, error) || error)
            return false;
    }
    return true;
}

} // namespace

std::vector<fs::path> extraSearchFolders() {
    return {homeFolder() / ".local" / "bin", "/usr/local/bin"};
}

SeedVR2ModelLayout modelLayout(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error) || error)
        return SeedVR2ModelLayout::unrecognized;
    // Layouts are tried in this order, so a folder holding the files of several is taken as the
    // first: MLX, then PyTorch 3B, then 7B.
    if (holdsAll(folder, mlxFiles))
        return SeedVR2ModelLayout::mlx;
    if (holdsAll(folder, pyTorch3BFiles))
        return SeedVR2ModelLayout::pyTorch3B;
    if (holdsAll(folder, pyTorch7BFiles))
        return SeedVR2ModelLayout::pyTorch7B;
    return SeedVR2ModelLayout::unrecognized;
}

SeedVR2Plan plan(std::string_view channel, SeedVR2ModelLayout layout, const std::string& toolPath,
                 const std::string& modelPath, const std::string& imagePath, const std::string& outputPath) {
    // The "appstore" channel gets an empty plan, with neither command nor message, before its
    // layout is checked; runCreativeModel then shows localModelDirectOnly instead of any
    // model-folder message.
    if (channel == "appstore")
        return {};
    if (layout == SeedVR2ModelLayout::unrecognized)
        return {.command = std::nullopt, .message = std::string(notMLXLayoutMessage)};
    // The PyTorch layouts go to the tool like the MLX one.
    if (!toolPath.empty())
        return {.command = command(toolPath, modelPath, imagePath, outputPath), .message = std::nullopt};
    // With a known layout the only refusal left is a missing tool: an empty toolPath gives
    // notInstalledMessage.
    return {.command = std::nullopt, .message = std::string(notInstalledMessage)};
}

SeedVR2Command command(const std::string& toolPath, const std::string& modelPath,
                       const std::string& imagePath, const std::string& outputPath) {
    return {toolPath,
            {"--model", modelPath, "--image-path", imagePath, "--output", outputPath, "--softness", "0.0"}};
}

} // namespace quillmark::SeedVR2Runner
