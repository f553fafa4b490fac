#pragma once

// The worker side of a Rescue through the local creative model: finding the
// tool, the run's two working files beside the rescued file, and the run of
// the tool on a still's JPEG that gives back the redrawn picture.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "platform/foundation/Uuid.h"

namespace quillmark::Rescue {

// The first executable `mflux-upscale-seedvr2` in the folders of `pathValue`
// (split at ":"; pieces trimmed, empty or relative ones skipped), then in
// `extraFolders`, each folder tried once; none when there is none.
std::optional<std::filesystem::path> findCreativeTool(const std::optional<std::string>& pathValue,
                                                      const std::vector<std::filesystem::path>& extraFolders);
// The same with this process's PATH and SeedVR2Runner::extraSearchFolders().
std::optional<std::filesystem::path> findCreativeTool();

// The working files of one local run, in "<cache folder>/Rescues":
// "<id>-local-input-<run>.jpg" (the still handed to the tool) and
// "<id>-local-output-<run>.png" (where the tool writes), named for this run
// alone so two runs of one still never touch each other's files. The still
// version lists skip both names.
struct LocalRescueFiles {
    std::filesystem::path input;
    std::filesystem::path output;
};
LocalRescueFiles localRescueFiles(const std::filesystem::path& cacheFolder, const Uuid& frameID);

// Deletes both working files; errors are ignored.
void removeLocalRescueFiles(const LocalRescueFiles& files);

// Checks the model folder and finds the tool, then writes `jpeg` to the
// input file, deletes an old output file, runs the tool (no time limit; a
// stop ends it) and returns the picture it wrote. Throws StatusLine with the
// runner's refusal (or, when `channel` has no local run, its own text),
// FileOperationError for the input file or the old output, the runner's
// errors, SeedVR2RunnerError::noImage when the output is not a picture.
QImage runCreativeModel(const std::filesystem::path& modelFolder, const std::vector<std::uint8_t>& jpeg,
                        const LocalRescueFiles& files, std::string_view channel,
                        const std::optional<std::filesystem::path>& toolPath, std::stop_token stop = {});

// The whole local run of one still: makes "Rescues" in the cache folder,
// runs the creative model with this process's channel and tool search, and
// deletes the run's working files however it ends.
QImage runLocalModel(const std::filesystem::path& cacheFolder, const Uuid& frameID,
                     const std::filesystem::path& modelFolder, const std::vector<std::uint8_t>& jpeg,
                     std::stop_token stop = {});

} // namespace quillmark::Rescue
