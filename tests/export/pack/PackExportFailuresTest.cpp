// Failures of a whole real pack made from the progress callback, the only
// moment a caller's code runs inside an export: each ends the export with its
// own error and leaves nothing of the run in the destination.

#include <algorithm>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "export/pack/PackExport.h"
#include "export/pack/PackExportEndToEndFixture.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Cancelled.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

const std::string packName = "Blue Harbor — Glass Hours";
const std::string stagingName = packName + " (exporting)";

struct Failure {
    const char* name;
    // The report at which the failure is made (the first that matches).
    std::function<bool(const std::string& message, double fraction)> at;
    // Makes it, in the destination, or by asking the export to stop.
    std::function<void(const fs::path& destination, std::stop_source& stop)> make;
    std::string error;                // the `what()` the export ends with
    std::vector<std::string> left;    // what the destination holds afterwards
    std::vector<std::string> inTaken; // inside a folder that took the pack's name
};

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

const auto anyReport = [](const std::string&, double) { return true; };

void planFolder(const fs::path& pack, bool empty) {
    fs::create_directory(pack);
    if (!empty)
        test::writeTextFile(pack / "theirs.txt", "theirs");
}

class PackExportFailures : public test::PackMediaSuite {};

TEST_F(PackExportFailures, EachEndsWithItsOwnErrorAndNothingOfTheRunIsLeft) {
    const std::string cancelled = Cancelled().what();
    const std::string notCommitted = MediaExporterError::cannotCommitOutput().what();
    const Failure failures[] = {
        {"a regular file where the delivery folder was, after manifest.json",
         [](const std::string& message, double) { return message == "Writing manifests"; },
         [](const fs::path& destination, std::stop_source&) {
             const fs::path delivery =
                 destination / stagingName / fs::path(test::packDocuments().front()).parent_path();
             fs::remove_all(delivery);
             test::writeTextFile(delivery, "not a folder");
         },
         "Quillmark could not save \"manifest.csv\" (Not a directory).",
         {},
         {}},
        {"an empty folder of the pack's name made at the first report",
         anyReport,
         [](const fs::path& destination, std::stop_source&) { planFolder(destination / packName, true); },
         notCommitted,
         {packName},
         {}},
        {"a folder of the pack's name with a file in it, made at the first report",
         anyReport,
         [](const fs::path& destination, std::stop_source&) { planFolder(destination / packName, false); },
         notCommitted,
         {packName},
         {"theirs.txt"}},
        {"a stop after the first vertical",
         [](const std::string& message, double) { return startsWith(message, "Writing 9:16 verticals "); },
         [](const fs::path&, std::stop_source& stop) { stop.request_stop(); },
         cancelled,
         {},
         {}},
        {"a stop at the last report before the move",
         [](const std::string& message, double) { return message == "Writing proof gallery"; },
         [](const fs::path&, std::stop_source& stop) { stop.request_stop(); },
         cancelled,
         {},
         {}},
    };

    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        const fs::path out = temp.home() / "out";
        fs::remove_all(out);
        fs::create_directories(out);
        std::stop_source stop;
        bool made = false;
        std::vector<std::string> after; // reports after the failure was made
        const MediaExporter::PackProgress progress = [&](const std::string& message, double fraction) {
            if (made) {
                after.push_back(message);
            } else if (failure.at(message, fraction)) {
                made = true;
                failure.make(out, stop);
            }
        };
        std::string error;
        try {
            MediaExporter::exportPack(media_.master, out, test::packProject(media_), StudioProfile{},
                                      test::packOptions(), LibraryLocations{}, temp.home() / "cache",
                                      progress, stop.get_token());
            ADD_FAILURE() << "the export ended without an error";
        } catch (const std::exception& thrown) {
            error = thrown.what();
        }
        EXPECT_TRUE(made);
        EXPECT_EQ(error, failure.error);
        EXPECT_EQ(test::entriesOf(out), failure.left);
        if (fs::is_directory(out / packName)) {
            EXPECT_EQ(test::entriesOf(out / packName), failure.inTaken);
        }
        // Never a completion for a pack that is not there.
        EXPECT_EQ(std::count(after.begin(), after.end(), "Export complete"), 0);
    }
}

TEST_F(PackExportFailures, AHopEndedByTheStopAtTheCompletionReportStillReturnsThePack) {
    const fs::path out = temp.home() / "out";
    fs::create_directories(out);
    std::stop_source stop;
    // A caller that hops to the main thread learns of the stop there and throws.
    const MediaExporter::PackProgress hopping = [&stop](const std::string& message, double) {
        if (message == "Export complete") {
            stop.request_stop();
            throw Cancelled();
        }
    };
    const MediaExportResult result = MediaExporter::exportPack(
        media_.master, out, test::packProject(media_), StudioProfile{}, test::packOptions(),
        LibraryLocations{}, temp.home() / "cache", hopping, stop.get_token());
    EXPECT_EQ(result.outputURL, out / packName);
    EXPECT_TRUE(test::isWholePack(result.outputURL));
    EXPECT_EQ(test::entriesOf(out), std::vector<std::string>{packName});
}

} // namespace
} // namespace quillmark
