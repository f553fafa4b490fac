#pragma once

// The new-project sheet's rules that need no widget.

#include <optional>
#include <string>
#include <string_view>

namespace quillmark {

inline constexpr int newProjectSheetWidth = 560;

// The sheet's height from the height of the screen's available area (none
// without a screen): 140 less than the area, kept within 520…640.
int newProjectSheetHeight(std::optional<int> availableScreenHeight);

// Whether a project can be made with this name: something is left once white
// space and line breaks are trimmed from both ends.
bool isUsableProjectName(std::string_view name);

// What the export row shows while no folder is chosen for the project: the
// library's export folder name, else "Quillmark Exports".
std::string defaultExportLabel(std::string_view exportDisplayName);

} // namespace quillmark
