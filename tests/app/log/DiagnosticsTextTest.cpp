/*
 * Tests how projects are counted by phase, and how diagnosticsText builds its report: fixed lines
 * of facts first, then recent log lines. Those log lines come from the log file, or from memory
 * when the file cannot be written.
 */
#include <gtest/gtest.h>

#include "app/log/DiagnosticsText.h"
#include "log/StudioLog.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

// Builds a project with only its phase set.
QuillmarkProject projectIn(JobPhase phase) {
    QuillmarkProject project;
    project.phase = phase;
    return project;
}

// Counts follow phase order, not input order, and phases with no projects are left out. For
// example, failed, ready, failed, idle gives idle 1, ready 1, failed 2. An empty list prints as
// "[:]".
TEST(DiagnosticsText, PhaseCountsListOnlyPhasesThatOccurInPhaseOrder) {
    EXPECT_EQ(phaseCountsText(projectCountsByPhase({})), "[:]");
    const auto counts = projectCountsByPhase({projectIn(JobPhase::failed), projectIn(JobPhase::ready),
                                              projectIn(JobPhase::failed), projectIn(JobPhase::idle)});
    EXPECT_EQ(counts, (std::vector<std::pair<JobPhase, int>>{
                          {JobPhase::idle, 1}, {JobPhase::ready, 1}, {JobPhase::failed, 2}}));
    EXPECT_EQ(phaseCountsText(counts),
              "[Quillmark.JobPhase.idle: 1, Quillmark.JobPhase.ready: 1, Quillmark.JobPhase.failed: 2]");
}

class Diagnostics : public test::TempHomeTest {};

TEST_F(Diagnostics, WithoutSelectionOrKeyAndWithoutALogFile) {
    // The log file cannot be written, so the lines kept in memory stand in.
    test::writeTextFile(temp.stateHome() / "Quillmark", "not a folder");
    // 35 failures are recorded. The report keeps the last 30, markers 6 through 35: 35 − 30 = 5
    // are dropped. There are 29 newlines because the final line has no trailing one.
    for (int i = 1; i <= 35; ++i)
        StudioLog::recordFailure("job", std::nullopt, nullptr, "diagnostics marker " + std::to_string(i));

    DiagnosticsFacts facts;
    facts.versionLabel = "0.1.0 (0)";
    facts.channel = "direct";
    facts.systemVersion = "Debian GNU/Linux 12 (bookworm)";
    const std::string text = diagnosticsText(facts);
    // With the facts left at their defaults, the selection and the key read "none" and the master
    // and error lines are empty. The log path shows the home folder as "~".
    const std::string head =
        "Quillmark Diagnostics\nVersion: 0.1.0 (0)\nChannel: direct\n"
        "System: Debian GNU/Linux 12 (bookworm)\nProjects: 0\nPhases: [:]\nActive task: false\n"
        "OpenAI key: none\nSelected: none\nMaster: \nMaster path: \nLast error: \n"
        "Log: ~/.local/state/Quillmark/quillmark.log\n";
    ASSERT_TRUE(text.starts_with(head)) << text.substr(0, head.size());
    const std::string recent = text.substr(head.size());
    EXPECT_EQ(std::count(recent.begin(), recent.end(), '\n'), 29);
    EXPECT_TRUE(recent.ends_with("| diagnostics marker 35"));
    EXPECT_NE(recent.find("| diagnostics marker 6\n"), std::string::npos);
    EXPECT_EQ(recent.find("| diagnostics marker 5\n"), std::string::npos);
}

TEST_F(Diagnostics, WithASelectedProjectAndTheLogFile) {
    // Recording a failure for a file that does not exist puts an open-failure line last in the
    // report. The path is shown with "~", then the missing-file sentence.
    StudioLog::recordFailure("open", temp.home() / "gone.mov", nullptr);
    DiagnosticsFacts facts;
    facts.versionLabel = "Development";
    facts.channel = "direct";
    facts.systemVersion = "Linux";
    facts.projectCount = 3;
    facts.phaseCounts = {{JobPhase::ready, 2}, {JobPhase::failed, 1}};
    facts.hasActiveTask = true;
    // The masked key is printed exactly as given.
    facts.maskedImageEditKey = "sk-\u2026abcd";
    facts.selectedTitle = "Nova — Satellite";
    facts.masterName = "satellite-master.mov";
    facts.masterPath = "~/Masters/satellite-master.mov";
    facts.lastError = "The master file is empty.";
    const std::string text = diagnosticsText(facts);
    EXPECT_TRUE(text.starts_with(
        "Quillmark Diagnostics\nVersion: Development\nChannel: direct\nSystem: Linux\nProjects: 3\n"
        "Phases: [Quillmark.JobPhase.ready: 2, Quillmark.JobPhase.failed: 1]\nActive task: true\n"
        "OpenAI key: sk-\u2026abcd\nSelected: Nova — Satellite\nMaster: satellite-master.mov\n"
        "Master path: ~/Masters/satellite-master.mov\nLast error: The master file is empty.\n"
        "Log: ~/.local/state/Quillmark/quillmark.log\n"))
        << text;
    EXPECT_TRUE(
        text.ends_with(" | open | ~/gone.mov |  0 | The master file is no longer at the saved location. | "
                       "file missing"))
        << text;
}

} // namespace
} // namespace quillmark
