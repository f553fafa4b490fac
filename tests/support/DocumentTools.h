#pragma once

// The PDF reading tools of poppler-utils, run on files the tests write.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::test {

bool popplerToolsAvailable();

// Standard output of a tool run with an argument vector; none when it fails.
std::optional<std::string> runTool(const std::string& program, const std::vector<std::string>& arguments);

} // namespace quillmark::test

// Skips the current test with a reason when poppler-utils is missing.
#define QM_REQUIRE_POPPLER()                                                                                 \
    do {                                                                                                     \
        if (!::quillmark::test::popplerToolsAvailable())                                                     \
            GTEST_SKIP() << "pdfinfo, pdftotext and pdftoppm (poppler-utils) are needed to read PDFs";       \
    } while (false)
