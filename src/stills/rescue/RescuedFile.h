#pragma once

// A still's rescued file: the redrawn picture kept beside the original as
// "Rescues/<still id>.jpg" in a project's working cache folder, and the
// project edit that links it to its still.

#include <filesystem>

#include <QImage>

#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"

namespace quillmark::Rescue {

// "<cache folder>/Rescues" and the still id in upper case with ".jpg".
std::filesystem::path rescuedFileURL(const std::filesystem::path& cacheFolder, const Uuid& frameID);

// Writes the picture as JPEG at quality 0.94 to the rescued file (replacing
// an earlier one in one step, through a hidden file of its own, so two runs
// never write into one file and the later one stands), puts it into the
// thumbnail cache under the file's path and returns the file. Throws the
// JPEG writer's error or FileOperationError; an earlier rescued file then
// stays as it was. Runs on any thread.
std::filesystem::path storeRescuedPicture(const QImage& picture, const std::filesystem::path& cacheFolder,
                                          const Uuid& frameID);

// The project's first still with `frameID` gets `file` as its rescued path
// and is marked accepted; false (nothing changed) when there is none.
bool markRescued(QuillmarkProject& project, const Uuid& frameID, const std::filesystem::path& file);

} // namespace quillmark::Rescue
