#pragma once

// What the menu bar's job items ask for and what "Export Clip" lists: plain
// rules, so the menus only lay them out.

#include <string>
#include <vector>

#include "model/ExportOptions.h"
#include "model/SocialFormat.h"
#include "pipeline/PackJob.h"

namespace quillmark {

// The Project menu's items that start a pack job of their own.
enum class MenuJob { addVersions, replaceBatch, splitStems, splitStemsAndTranscribe };

// A fresh job with only that item's switches on and no person.
PackJob menuPackJob(MenuJob job);
std::string menuJobTitle(MenuJob job);

struct ClipExportEntry {
    std::string title;
    ClipExportKind kind;

    bool operator==(const ClipExportEntry&) const = default;
};

// "High-resolution MP4", "GIF", then the clip-capable social sizes the
// options have on, in the options' order.
std::vector<ClipExportEntry> exportClipEntries(const ExportOptions& options);

} // namespace quillmark
