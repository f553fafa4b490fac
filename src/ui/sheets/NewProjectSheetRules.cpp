/*
 * Pure helpers for the new-project sheet: its height from the screen, whether a name can be used,
 * and the export row's fallback label.
 */
#include "ui/sheets/NewProjectSheetRules.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace quillmark {

int newProjectSheetHeight(std::optional<int> availableScreenHeight) {
    constexpr int withoutScreen = 660;
    // Example: a 900-pixel area gives 760, clamped to 640; with no screen, 660 is also clamped to
    // 640.
    const int height = availableScreenHeight ? *availableScreenHeight - 140 : withoutScreen;
    return std::clamp(height, 520, 640);
}

bool isUsableProjectName(std::string_view name) {
    return !trimmed(name).empty();
}

std::string defaultExportLabel(std::string_view exportDisplayName) {
    std::string label = trimmed(exportDisplayName);
    return label.empty() ? std::string("Quillmark Exports") : label;
}

} // namespace quillmark
