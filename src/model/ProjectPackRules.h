#pragma once

// Pack rules that read a whole project.

#include <string>

#include "model/LibraryLocations.h"
#include "model/PackFolder.h"
#include "model/QuillmarkProject.h"

namespace quillmark {

// The project's own name for one pack folder, empty when it has none.
const std::string& projectFolderName(const QuillmarkProject& project, PackFolder folder);

// The name of one pack folder for a project: the project's own name when it
// is not empty (blanks count as a name), else the "Wedding Gallery" names of
// the stills, clips and verticals folders, else the library's default name,
// even an empty one. Names come back as typed; whoever joins one to a path
// makes it safe there.
std::string folderName(const QuillmarkProject& project, PackFolder folder, const LibraryLocations& defaults);

} // namespace quillmark
