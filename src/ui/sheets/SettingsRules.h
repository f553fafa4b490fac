#pragma once

// The settings window's pure rules: its height for a screen, its seven
// sections with their card titles and details, and the folder, cache and
// model lines of its cards.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/PackFolder.h"
#include "model/ProjectPackRules.h"

namespace quillmark {

struct LibraryLocations;
struct QuillmarkProject;

inline constexpr int settingsWindowWidth = 920;
inline constexpr int settingsSidebarWidth = 200;

// The visible height of the main screen less 80, kept within 540…800; 800
// without a screen.
int settingsWindowHeight(std::optional<int> visibleScreenHeight);

enum class SettingsSection { appearance, studio, exportDefaults, social, rescue, privacy, support };

inline constexpr std::array settingsSections{
    SettingsSection::appearance, SettingsSection::studio, SettingsSection::exportDefaults,
    SettingsSection::social,     SettingsSection::rescue, SettingsSection::privacy,
    SettingsSection::support,
};

// "appearance", "studio", "export", …: the card's scroll target.
std::string_view settingsSectionID(SettingsSection section);
// The sidebar and card title.
std::string_view settingsSectionTitle(SettingsSection section);
// The line under the card title; empty for none. `videosFolderName` names
// the folder the default export folder is made in.
std::string settingsCardDetail(SettingsSection section, std::string_view videosFolderName);

// The default export folder's name: the chosen one, else "Quillmark Exports".
std::string exportFolderName(const LibraryLocations& library);
// The app cache's name: the chosen one, else the default cache folder as a
// path with the home written as "~".
std::string appCacheName(const LibraryLocations& library, std::string_view defaultCacheFolder);
// "Cache: <name>", or "Cache: inherit app location".
std::string projectCacheLine(const QuillmarkProject& project);

// The row label of a pack folder ("Heroes", …).
std::string_view packFolderLabel(PackFolder folder);

// The line under the local model's notes: the edition's refusal, the
// chosen model's use, or none.
std::optional<std::string> creativeModelChannelNote(std::string_view modelName, std::string_view channel);

} // namespace quillmark
