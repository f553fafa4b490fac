// The studio's desks under load, with a 1-ms GUI heartbeat: (a) the Desk
// playing a 4K master, (b) an In handle dragged over a large library, (c) a
// 500-line lyrics desk, (d) "Share pack…" with a passcode. Offscreen unless
// QT_QPA_PLATFORM says otherwise (run it under `xvfb-run` with
// QT_QPA_PLATFORM=xcb for an X server). `--only a|b|c|d` runs one scenario.

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include <QApplication>

#include "desk/DeskScenarios.h"

using namespace quillmark;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::string only;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--only")
            only = argv[i + 1];
    const std::vector<std::pair<std::string, int (*)()>> scenarios = {
        {"a", bench::runDeskPlayback},
        {"b", bench::runInHandleDrag},
        {"c", bench::runLyricsDesk},
        {"d", bench::runSharePack},
    };
    int failures = 0;
    for (const auto& [name, run] : scenarios) {
        if (!only.empty() && only != name)
            continue;
        try {
            failures += run() != 0;
        } catch (const std::exception& error) {
            fmt::print(stderr, "({}) {}\n", name, error.what());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
