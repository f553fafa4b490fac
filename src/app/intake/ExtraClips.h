#pragma once

// The extra clips a project keeps beside its master.

#include <filesystem>
#include <string>
#include <vector>

#include "app/panels/FilePanels.h"
#include "model/QuillmarkProject.h"

namespace quillmark {

// Appends each clip whose grant the project does not hold yet, with its file
// name; the grant and name lists stay the same length and order.
void addExtraClips(QuillmarkProject& project, const std::vector<PickedItem>& clips);

// The last path component of a file or folder URL (a trailing "/" ignored).
std::string lastPathComponent(const std::filesystem::path& url);

} // namespace quillmark
