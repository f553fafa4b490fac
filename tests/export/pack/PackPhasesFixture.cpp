/*
 * Builds the hand-made run that every pack phase test starts from, inside a temporary directory.
 * The run gets a staging folder named after the pack plus " (exporting)", every pack folder
 * created on disk, a master path, and a stop token from the fixture's own stop source. The
 * progress callback appends each message and fraction together with run.done read at that moment,
 * so tests see the counter a phase had reached. The helpers turn reports, listed files, records
 * and the staging tree into plain strings for comparison.
 */
#include "export/pack/PackPhasesFixture.h"

#include <algorithm>
#include <fstream>
#include <ostream>

#include "export/clips/PackFileHelpers.h"
#include "model/ProjectPackRules.h"
#include "platform/foundation/RawValues.h"

namespace quillmark::test {

namespace fs = std::filesystem;

// Lets GoogleTest print a report readably when an expectation on reports fails.
void PrintTo(const PackReport& report, std::ostream* out) {
    *out << "{\"" << report.message << "\", " << report.fraction << ", done " << report.done << "}";
}

PackPhasesTest::PackPhasesTest() {
    run.project.artist = "Blue Harbor";
    run.project.song = "Glass Hours";
    run.destination = temp.path();
    run.packName = "Blue Harbor — Glass Hours";
    run.packURL = temp.path() / run.packName;
    // The staging folder is built in place inside the temporary destination. staging() and every
    // folder path below depend on it, so it must come first.
    run.staging.emplace(MediaExporter::StagingFolder::create(temp.path() / (run.packName + " (exporting)")));
    // Every pack folder is created up front, so the writers under test find their parent
    // directories present.
    for (const PackFolder which : allCases<PackFolder>()) {
        run.folders[which] = staging() / folderName(run.project, which, run.locations);
        fs::create_directories(run.folders[which]);
    }
    run.clipsMP4Folder = folder(PackFolder::clips) / "MP4";
    run.clipsGIFFolder = folder(PackFolder::clips) / "GIF";
    run.master = temp.path() / "master.mp4";
    run.readableMaster = run.master;
    run.masterDuration = 60;
    run.total = 100;
    run.stop = stop.get_token();
    // The callback captures this, so the fixture must outlive the run. done is read at call time,
    // so each report holds the counter as it stood when sent.
    run.progress = [this](const std::string& message, double fraction) {
        reports.push_back({message, fraction, run.done});
    };
}

std::vector<std::string> PackPhasesTest::messages() const {
    std::vector<std::string> texts;
    for (const PackReport& report : reports)
        texts.push_back(report.message);
    return texts;
}

std::vector<std::string> PackPhasesTest::filesOnDisk() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(staging()))
        if (!entry.is_directory())
            found.push_back(MediaExporter::relativePath(entry.path(), staging()));
    // Directory iteration order is unspecified, hence the sort.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> PackPhasesTest::listedFiles() const {
    std::vector<std::string> listed;
    for (const fs::path& file : run.files)
        listed.push_back(MediaExporter::relativePath(file, staging()));
    return listed;
}

std::vector<std::string> PackPhasesTest::recordedFiles() const {
    std::vector<std::string> recorded;
    for (const ExportManifestRecord& record : run.records)
        recorded.push_back(record.file);
    return recorded;
}

void writeFile(const fs::path& file, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, and binary mode
    // writes the text byte for byte.
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace quillmark::test
