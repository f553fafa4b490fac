/*
 * Holds the settings window's pure rules: a clamped height from the screen, the id, title and
 * detail line of each section, display names for the export and cache folders, pack-folder labels,
 * and a channel-dependent model note. Each function maps its input straight to text or a number,
 * with no widget or state involved.
 */
#include "ui/sheets/SettingsRules.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/LibraryLocations.h"
#include "model/QuillmarkProject.h"
#include "model/StillUpscale.h"

namespace quillmark {

int settingsWindowHeight(std::optional<int> visibleScreenHeight) {
    // Without a screen the wanted height is 820, which the clamp turns into 800. A 900-pt screen
    // gives 820, clamped to 800; a 600-pt screen gives 520, raised to 540.
    const int wanted = visibleScreenHeight ? *visibleScreenHeight - 80 : 820;
    return std::min(std::max(wanted, 540), 800);
}

std::string_view settingsSectionID(SettingsSection section) {
    switch (section) {
    case SettingsSection::appearance:
        return "appearance";
    case SettingsSection::studio:
        return "studio";
    case SettingsSection::exportDefaults:
        return "export";
    case SettingsSection::social:
        return "social";
    case SettingsSection::rescue:
        return "rescue";
    case SettingsSection::privacy:
        return "privacy";
    case SettingsSection::support:
        return "support";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

std::string_view settingsSectionTitle(SettingsSection section) {
    switch (section) {
    case SettingsSection::appearance:
        return "Appearance";
    case SettingsSection::studio:
        return "Studio";
    case SettingsSection::exportDefaults:
        return "Export";
    case SettingsSection::social:
        return "Social sizes";
    case SettingsSection::rescue:
        return "Rescue";
    case SettingsSection::privacy:
        return "Privacy";
    case SettingsSection::support:
        return "Support";
    }
    return "";
}

std::string settingsCardDetail(SettingsSection section, std::string_view videosFolderName) {
    switch (section) {
    case SettingsSection::appearance:
        return "The desk, stage, and this window use the same appearance.";
    case SettingsSection::studio:
        return "Used on the contact sheet and watermarked proofs.";
    case SettingsSection::exportDefaults:
        // This is the only detail built from an argument: the videos folder name is spliced into
        // the sentence.
        return fmt::format("New packs start in Quillmark Exports inside {} unless you pick another folder.",
                           videosFolderName);
    case SettingsSection::rescue:
        return "The OpenAI key stays in keyring. Quillmark shows only a masked suffix.";
    // These three sections have no detail line, and the empty string stands for none.
    case SettingsSection::social:
    case SettingsSection::privacy:
    case SettingsSection::support:
        return "";
    }
    return "";
}

std::string exportFolderName(const LibraryLocations& library) {
    // An empty chosen name falls back to the fixed default; any other name is returned unchanged.
    return library.exportDisplayName.empty() ? "Quillmark Exports" : library.exportDisplayName;
}

std::string appCacheName(const LibraryLocations& library, std::string_view defaultCacheFolder) {
    return library.cacheDisplayName.empty() ? std::string(defaultCacheFolder) : library.cacheDisplayName;
}

std::string projectCacheLine(const QuillmarkProject& project) {
    // An empty project cache name means the project uses the app's cache location.
    return project.cacheDisplayName.empty() ? "Cache: inherit app location"
                                            : "Cache: " + project.cacheDisplayName;
}

std::string_view packFolderLabel(PackFolder folder) {
    switch (folder) {
    case PackFolder::heroes:
        return "Heroes";
    case PackFolder::stills:
        return "Stills";
    case PackFolder::clips:
        return "Clips";
    case PackFolder::delivery:
        return "Delivery";
    case PackFolder::verticals:
        return "Verticals";
    case PackFolder::stems:
        return "Stems";
    case PackFolder::proofs:
        return "Proofs";
    case PackFolder::print:
        return "Print";
    }
    return "";
}

std::optional<std::string> creativeModelChannelNote(std::string_view modelName, std::string_view channel) {
    // The channel is checked first, so the app-store edition gets its fixed line even when no
    // model is chosen.
    if (channel == "appstore")
        return std::string(
            "The local model runs in the Direct app. Creative upscale here uses your OpenAI key.");
    if (modelName.empty())
        return std::nullopt;
    // Any other channel is passed on as "direct", whatever string came in, together with the
    // chosen model name.
    return creativeUpscaleNote(modelName, "direct");
}

} // namespace quillmark
