#pragma once

// Names of what a tab download and the all-videos export write: slugs, the
// first free folder and file names, and the names of downloaded stills,
// clips and 9:16 versions; plus the summary line of a download.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/CandidateFrame.h"
#include "model/QuillmarkProject.h"
#include "model/StillUpscale.h"
#include "model/social/SocialVersion.h"

namespace quillmark {

// Lower-case letter and digit runs of the folded text joined by "-";
// "quillmark" when nothing is left.
std::string downloadSlug(std::string_view text);

// The project's artist, else its title: what its downloaded files are named after.
std::string downloadBaseName(const QuillmarkProject& project);

// `parent/name` when nothing is there, else `name-2`, `name-3`, … (not created).
std::filesystem::path uniqueFolderURL(std::string_view name, const std::filesystem::path& parent);

// Creates `parent/name`, else the first free `name-N`, in one step each, so
// two jobs started together never share a folder. Throws FileOperationError
// when a folder cannot be made for another reason than a taken name.
std::filesystem::path createUniqueFolder(std::string_view name, const std::filesystem::path& parent);

// `folder/name` when free, else the stem with "-2", "-3", … before the
// extension (not created).
std::filesystem::path uniqueFileURL(std::string_view name, const std::filesystem::path& folder);

// A still's file name: base, "hero" or "still", position + 1, time, crop,
// engine and the given pixel size (else the master's crop at the engine's
// scale), ".png" or ".jpg", all behind `prefix`.
std::string downloadStillName(const QuillmarkProject& project, const CandidateFrame& frame, std::size_t index,
                              bool png, StillUpscale engine, std::string_view prefix,
                              std::optional<FrameCropSize> size);

// "<slug>-clip-004-01-05.mp4": position + 1 and the start's minutes and seconds.
std::string downloadClipName(const QuillmarkProject& project, double start, std::size_t index);

// "<slug>-vertical-03-karaoke-film-close-up.mp4".
std::string verticalFileName(const QuillmarkProject& project, const SocialVersion& version,
                             std::size_t index);

// "Downloaded 1 file to <folder>." / "Downloaded 5 files to <folder>."
std::string downloadSummary(std::size_t count, std::string_view folderName);

} // namespace quillmark
