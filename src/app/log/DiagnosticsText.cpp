/*
 * Turns plain facts into the diagnostics text. projectCountsByPhase walks every phase from
 * allCases and counts the projects in each, keeping only nonzero counts. phaseCountsText writes
 * those counts in a bracketed key-value form. diagnosticsText fills a fixed template and appends
 * the block that StudioLog::diagnostics returns.
 */
#include "app/log/DiagnosticsText.h"

#include <QString>
#include <QSysInfo>
#include <fmt/format.h>

#include "log/StudioLog.h"
#include "platform/foundation/RawValues.h"

namespace quillmark {

std::vector<std::pair<JobPhase, int>> projectCountsByPhase(const std::vector<QuillmarkProject>& projects) {
    std::vector<std::pair<JobPhase, int>> counts;
    // Does one pass over the projects per phase; the output follows allCases order, not the order
    // of the projects.
    for (JobPhase phase : allCases<JobPhase>()) {
        int count = 0;
        for (const QuillmarkProject& project : projects)
            count += project.phase == phase ? 1 : 0;
        if (count > 0)
            counts.emplace_back(phase, count);
    }
    return counts;
}

std::string phaseCountsText(const std::vector<std::pair<JobPhase, int>>& counts) {
    // An empty list is written as "[:]", not "[]".
    if (counts.empty())
        return "[:]";
    std::string text = "[";
    for (const auto& [phase, count] : counts) {
        // A size above 1 means something beyond the opening "[" has been written, so a separator
        // is needed.
        if (text.size() > 1)
            text += ", ";
        text += fmt::format("Quillmark.JobPhase.{}: {}", rawValue(phase), count);
    }
    return text + "]";
}

std::string systemVersionText() {
    return QSysInfo::prettyProductName().toStdString();
}

std::string diagnosticsText(const DiagnosticsFacts& facts) {
    // Missing optional facts appear as "none"; hasActiveTask is written as "true" or "false".
    return fmt::format(
        "Quillmark Diagnostics\nVersion: {}\nChannel: {}\nSystem: {}\nProjects: {}\nPhases: {}\n"
        "Active task: {}\nOpenAI key: {}\n{}",
        facts.versionLabel, facts.channel, facts.systemVersion, facts.projectCount,
        phaseCountsText(facts.phaseCounts), facts.hasActiveTask ? "true" : "false",
        facts.maskedImageEditKey.value_or("none"),
        StudioLog::diagnostics(facts.selectedTitle.value_or("none"), facts.masterName, facts.masterPath,
                               facts.lastError));
}

} // namespace quillmark
