#pragma once

// The text behind "Copy diagnostics": what a studio sends when something went
// wrong. Built from plain facts, so the application model only gathers them.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/QuillmarkProject.h"

namespace quillmark {

struct DiagnosticsFacts {
    std::string versionLabel;  // appVersionLabel()
    std::string channel;       // distributionChannel()
    std::string systemVersion; // systemVersionText()
    std::size_t projectCount = 0;
    std::vector<std::pair<JobPhase, int>> phaseCounts; // projectCountsByPhase()
    bool hasActiveTask = false;                        // a job or export task is held
    std::optional<std::string> maskedImageEditKey;     // none when no key is stored
    std::optional<std::string> selectedTitle;          // none without a selection
    std::string masterName;                            // the selected project's master display name
    std::string masterPath;                            // the open master's path, home written "~"
    std::string lastError;                             // the selected project's last error

    bool operator==(const DiagnosticsFacts&) const = default;
};

// For each phase that occurs among the projects, in the phases' order, the
// number of projects in it.
std::vector<std::pair<JobPhase, int>> projectCountsByPhase(const std::vector<QuillmarkProject>& projects);

// "[Quillmark.JobPhase.ready: 2, Quillmark.JobPhase.failed: 1]", "[:]" when empty.
std::string phaseCountsText(const std::vector<std::pair<JobPhase, int>>& counts);

// The operating system's name and version ("Debian GNU/Linux 12 (bookworm)").
std::string systemVersionText();

// The whole diagnostics text, ending with the log block and the recent log lines.
std::string diagnosticsText(const DiagnosticsFacts& facts);

} // namespace quillmark
