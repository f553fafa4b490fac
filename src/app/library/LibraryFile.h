#pragma once

// The library file: every project and the studio's settings in one JSON file,
// "projects.json" in $XDG_DATA_HOME/Quillmark, with a backup copy made once per
// run ("projects.json.previous") and a temporary file ("projects.json.tmp")
// that every save writes completely, flushes to disk and renames into place,
// so the library on disk is always either the old or the new content.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"
#include "model/QuillmarkProject.h"
#include "model/StudioProfile.h"
#include "platform/foundation/JsonCoding.h"

namespace quillmark {

// The top level of the file. "library" is optional on reading.
struct PersistedState {
    std::vector<QuillmarkProject> projects;
    StudioProfile studio;
    ExportOptions exportOptions;
    LibraryLocations library;

    bool operator==(const PersistedState&) const = default;
};

void to_json(Json& json, const PersistedState& state);
void from_json(const Json& json, PersistedState& state);

// What a load read, with what the repairs on the way found.
struct LoadedLibrary {
    std::vector<QuillmarkProject> projects;
    StudioProfile studio;
    ExportOptions exportOptions;
    LibraryLocations library;
    bool interrupted = false; // a project was saved while analysing or exporting
    bool repaired = false;    // the duplicate groups of a project changed

    bool operator==(const LoadedLibrary&) const = default;
};

// Orders a project's stills (the frame analysis's ranking).
using FrameRanking = std::function<std::vector<CandidateFrame>(std::vector<CandidateFrame>)>;

std::filesystem::path libraryFolderURL();
std::filesystem::path libraryFileURL();
std::filesystem::path libraryBackupURL();
std::filesystem::path libraryTemporaryURL();

// The file's text: pretty-printed, keys sorted, all four keys written.
// Throws EncodingError for a value that cannot be written.
std::string encodeLibrary(const PersistedState& state);

// Reads and decodes the file; none when it is missing, unreadable or not a
// library. Interrupted projects are repaired, stills that do not cover the
// social range mark their project as needing resume, wide duplicate groups
// are split and the stills are ranked (when `rankFrames` is given). The
// user's kept and rejected choices are never changed by any of this.
// Runs off the main thread.
std::optional<LoadedLibrary> decodeLibrary(const std::filesystem::path& url,
                                           const FrameRanking& rankFrames = {});

// Saves `contents` as the library file in `folder`: creates the folder,
// makes the backup once per run (tracked by `didBackup`), writes the
// temporary file, flushes it and renames it over the library file. Throws
// FileOperationError with a full sentence when the folder, the write or the
// rename fails; then the library file keeps its previous content.
void writeLibraryFile(const std::filesystem::path& folder, const std::string& contents, bool& didBackup);

} // namespace quillmark
