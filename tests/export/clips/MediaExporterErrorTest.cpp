/*
 * Checks that each MediaExporterError factory gives an exception whose what() text is the exact
 * sentence shown to the user. The clip-export case adds the caller's reason after a fixed prefix
 * and a colon.
 */
#include "export/clips/MediaExporterError.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(MediaExporterError, EachCaseReadsAsItsSentence) {
    EXPECT_STREQ(MediaExporterError::clipExportFailed("Export plan is not bound to this clip.").what(),
                 "A video clip could not be exported: Export plan is not bound to this clip.");
    // An empty reason still keeps the colon and the trailing space, so the prefix is never
    // trimmed.
    EXPECT_STREQ(MediaExporterError::clipExportFailed("").what(), "A video clip could not be exported: ");
    // Pairs each factory that takes no argument with its full expected sentence; the loop below
    // compares them one by one.
    const std::pair<MediaExporterError, const char*> cases[] = {
        {MediaExporterError::noSelectedAssets(),
         "Keep at least one still, clip, or social version before exporting."},
        {MediaExporterError::invalidVideo(), "The source video could not be decoded."},
        {MediaExporterError::cannotCreateImage(), "A source-resolution still could not be created."},
        {MediaExporterError::cannotEncodeImage(), "A still image could not be encoded."},
        {MediaExporterError::cannotCreateExporter(),
         "The video clip exporter is unavailable for this source."},
        {MediaExporterError::cannotCreatePDF(), "The contact-sheet PDF could not be created."},
        {MediaExporterError::cannotCommitOutput(),
         "The completed content pack could not be moved into place."},
    };
    for (const auto& [error, text] : cases)
        EXPECT_STREQ(error.what(), text);
}

} // namespace
} // namespace quillmark
