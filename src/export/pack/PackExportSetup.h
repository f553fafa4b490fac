#pragma once

// The set-up of a content-pack export before its first file: the pack's
// unique name and its exclusively made staging folder, the pack folders
// inside it, and the shared lists and step total every phase reads.

#include <cstdint>
#include <filesystem>
#include <string>

#include "export/pack/PackExportRun.h"
#include "model/LibraryLocations.h"
#include "model/PackFolder.h"
#include "model/QuillmarkProject.h"

namespace quillmark::MediaExporter {

// True for a name that is exactly one entry of a folder: not empty, not "."
// or "..", without "/" or NUL, at most 255 bytes.
bool isSinglePathComponent(const std::string& name);

// The name of one pack folder (the project's, the preset's or the library's
// default). A name that is not one safe folder entry ("../x", "/abs", ".",
// "") gives way to the next of these, and finally to the application's
// default ("01_Hero_Selects", …), so nothing is written outside the staging folder.
std::string packFolderName(const QuillmarkProject& project, PackFolder folder,
                           const LibraryLocations& locations);

// Chooses the pack name and the staging name ("<pack> (exporting)", made
// unique on its own) in `destination` and creates the staging folder there,
// never taking over one that exists. Throws FileOperationError when it
// cannot be made; nothing is made then.
void openStaging(PackExportRun& run, const std::filesystem::path& destination);

// Makes the pack folders inside the staging folder: heroes, stills, clips,
// delivery, verticals and stems always; proofs, print, clips/MP4 and
// clips/GIF as the options ask. Throws FileOperationError for the first that
// cannot be made.
void makePackFolders(PackExportRun& run);

// Counted units of the still pass and the print sheets: per still 1, one
// per social format and one for its proof; three per print still.
std::int64_t stillAndPrintSteps(const PackExportRun& run);
// The step total of the whole routine (at least 1).
std::int64_t packStepTotal(const PackExportRun& run);

// The social formats, the step total, the studio logo and the print stills.
void prepareSharedState(PackExportRun& run);

} // namespace quillmark::MediaExporter
