#pragma once

// A whole content pack made by the real writers from a small master: three
// stills (one a hero), three short motions (one running past the master's
// end, one with lyrics), two kept verticals, two sox stems, a transcript with
// a beat, proofs and the contact sheet. Shared by the end-to-end, failure and
// kill tests.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ExportOptions.h"
#include "model/QuillmarkProject.h"
#include "support/TempHome.h"

namespace quillmark::test {

// The master (3 s, 320 × 240, H.264/AAC) and the two stems, made in `folder`.
struct PackMedia {
    std::filesystem::path master;
    std::filesystem::path vocals;
    std::filesystem::path instrumental;
};

// Whether ffmpeg, ffprobe and sox are all here.
bool packMediaToolsAvailable();
// Makes the media; fails the current test (leaving empty paths) when a tool does.
PackMedia makePackMedia(const std::filesystem::path& folder);
// The media of an earlier makePackMedia in `folder`, without making anything.
PackMedia packMediaIn(const std::filesystem::path& folder);

QuillmarkProject packProject(const PackMedia& media);
ExportOptions packOptions();

// A suite whose tests share one set of pack media, made once before its
// first test; every test is skipped when a tool the media need is missing.
class PackMediaSuite : public TempHomeTest {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static inline TempDir* folder_ = nullptr;
    static inline PackMedia media_;
};

// The finishing documents every such pack holds, relative to the pack folder.
std::vector<std::string> packDocuments();

// Whether `pack` is a whole pack: every document present and every record of
// its manifest naming a file that is there.
::testing::AssertionResult isWholePack(const std::filesystem::path& pack);

// Every regular file below `folder`, hidden ones included, sorted.
std::vector<std::filesystem::path> filesBelow(const std::filesystem::path& folder);
// The names directly inside `folder`, sorted.
std::vector<std::string> entriesOf(const std::filesystem::path& folder);

} // namespace quillmark::test

// Skips the current test with a reason when a tool the pack media need is missing.
#define QM_REQUIRE_PACK_MEDIA_TOOLS()                                                                        \
    do {                                                                                                     \
        if (!::quillmark::test::packMediaToolsAvailable())                                                   \
            GTEST_SKIP() << "ffmpeg, ffprobe and sox are needed to make the pack's master and stems";        \
    } while (false)
