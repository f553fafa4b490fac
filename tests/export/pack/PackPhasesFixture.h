#pragma once

// A content-pack run built by hand for the phases after the print pass: a
// staging folder with its eight pack folders in a temporary destination, the
// progress reports it sends, and a look at what lies on disk.

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/pack/PackExportRun.h"
#include "support/TempHome.h"

namespace quillmark::test {

struct PackReport {
    std::string message;
    double fraction = 0;
    std::int64_t done = 0; // the counter when the report went out

    bool operator==(const PackReport&) const = default;
};
void PrintTo(const PackReport& report, std::ostream* out);

class PackPhasesTest : public ::testing::Test {
  protected:
    PackPhasesTest();

    const std::filesystem::path& staging() const { return run.staging->path(); }
    std::filesystem::path folder(PackFolder which) const { return run.folder(which); }

    std::vector<std::string> messages() const;
    // Every file below the staging folder, hidden ones included, relative and sorted.
    std::vector<std::string> filesOnDisk() const;
    // The run's `files`, relative to the staging folder, in order.
    std::vector<std::string> listedFiles() const;
    // The `file` of every record, in order.
    std::vector<std::string> recordedFiles() const;

    TempDir temp;
    MediaExporter::PackExportRun run;
    std::vector<PackReport> reports;
    std::stop_source stop;
};

// A file holding `text`.
void writeFile(const std::filesystem::path& file, const std::string& text = "x");

} // namespace quillmark::test
