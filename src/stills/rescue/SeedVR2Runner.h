#pragma once

// The fixed parts of the creative upscale through the separately installed
// tool `mflux-upscale-seedvr2`: what kind of model folder the user chose,
// whether a run can start and with which arguments, the run itself as a
// child process with its output captured, and one readable line for a run
// that failed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

enum class SeedVR2ModelLayout { mlx, pyTorch3B, pyTorch7B, unrecognized };

struct SeedVR2Command {
    std::string executablePath;
    std::vector<std::string> arguments;
    bool operator==(const SeedVR2Command&) const = default;
};

// A command, or a refusal message, or neither (no local run in this edition).
struct SeedVR2Plan {
    std::optional<SeedVR2Command> command;
    std::optional<std::string> message;
    bool operator==(const SeedVR2Plan&) const = default;
};

namespace SeedVR2Runner {

inline constexpr std::string_view toolName = "mflux-upscale-seedvr2";

inline constexpr std::array<std::string_view, 4> mlxFiles = {"transformer.safetensors", "vae.safetensors",
                                                             "pos_emb.safetensors", "config.json"};
inline constexpr std::array<std::string_view, 2> pyTorch3BFiles = {"seedvr2_ema_3b_fp16.safetensors",
                                                                   "ema_vae_fp16.safetensors"};
inline constexpr std::array<std::string_view, 2> pyTorch7BFiles = {"seedvr2_ema_7b_fp16.safetensors",
                                                                   "ema_vae_fp16.safetensors"};

inline constexpr std::string_view notMLXLayoutMessage =
    "This is not the MLX layout. It needs a folder with transformer.safetensors, vae.safetensors, "
    "pos_emb.safetensors, and config.json. Creative upscale did not run.";
inline constexpr std::string_view notInstalledMessage =
    "mflux-upscale-seedvr2 is not installed. Creative upscale did not run.";

// Where the tool is looked for after the folders of PATH: the current user's
// ~/.local/bin, then /usr/local/bin.
std::vector<std::filesystem::path> extraSearchFolders();

// The first complete set of model files in the folder, tried as MLX, then
// PyTorch 3B, then PyTorch 7B; unrecognized for anything else (nothing at
// the path, a file, an incomplete set). Never fails.
SeedVR2ModelLayout modelLayout(const std::filesystem::path& folder);

// No run in the "appstore" channel (neither command nor message); an
// unrecognized layout refuses with the MLX-layout message; a found tool
// (non-empty path) gets its command; else the not-installed message.
SeedVR2Plan plan(std::string_view channel, SeedVR2ModelLayout layout, const std::string& toolPath,
                 const std::string& modelPath, const std::string& imagePath, const std::string& outputPath);

// The tool with "--model", "--image-path", "--output" and "--softness 0.0".
SeedVR2Command command(const std::string& toolPath, const std::string& modelPath,
                       const std::string& imagePath, const std::string& outputPath);

// Runs the command in the output file's folder (the executable's folder when
// there is no "--output" value) with this process's environment and no time
// limit, its output and errors captured in hidden files of that folder made
// for this run alone and deleted when it ends. Returns when the tool exits
// with status 0. Throws SeedVR2RunnerError::failed with the launch error or
// the failure line, FileOperationError when a capture file cannot be made,
// Cancelled when `stop` ended the tool (terminated, then killed).
void run(const SeedVR2Command& command, std::stop_token stop = {});

// The line the user reads for a run that ended with `status`: the last
// output line that speaks of an error, something missing or not found (else
// the last line), cut to 220 characters, with " Creative upscale did not
// run." unless it already says "did not run"; a fixed line naming the status
// when the tool printed nothing.
std::string failureMessage(std::string_view standardOutput, std::string_view standardError,
                           std::int32_t status);

} // namespace SeedVR2Runner
} // namespace quillmark
