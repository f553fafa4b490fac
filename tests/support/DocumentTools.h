#pragma once

// The PDF reading tools of poppler-utils, run on files the tests write
// (through the tool runner in ingest/IngestFiles.h).

#include "ingest/IngestFiles.h"

namespace quillmark::test {

bool popplerToolsAvailable();

} // namespace quillmark::test

// Skips the current test with a reason when poppler-utils is missing.
#define QM_REQUIRE_POPPLER()                                                                                 \
    do {                                                                                                     \
        if (!::quillmark::test::popplerToolsAvailable())                                                     \
            GTEST_SKIP() << "pdfinfo, pdftotext and pdftoppm (poppler-utils) are needed to read PDFs";       \
    } while (false)
