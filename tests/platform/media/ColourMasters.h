#pragma once

// Movie fixtures whose pictures say where they come from: each second has a
// colour of its own, so a grab's time can be read off its pixels; and a
// two-colour picture stored sideways, so a grab shows whether it was turned.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark::test {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// The colour of second `index` of a colour-seconds master.
Rgb secondColour(int index);
inline constexpr int secondColourCount = 8;

// An H.264 MP4 of `seconds` whole seconds (at most 8) at 25 frames a second,
// second i filled with secondColour(i), a key frame every 2 seconds and
// B-frames. Empty path (and a test failure) when ffmpeg fails.
std::filesystem::path colourSecondsMaster(const std::filesystem::path& folder, int seconds = 6,
                                          int width = 160, int height = 90,
                                          const std::vector<std::string>& extra = {});

// A 2-second 160 × 90 MP4 whose left half is red and right half blue, stored
// with the display matrix of ffmpeg's "rotate=90" tag, which the ffmpeg
// command shows turned a quarter counter-clockwise (90 × 160, red at the
// bottom).
std::filesystem::path sidewaysMaster(const std::filesystem::path& folder);

// A test suite sharing one colour-seconds master of `Seconds` seconds at
// `Width` × `Height`, made once; its tests are skipped without ffmpeg.
template <int Seconds, int Width, int Height>
class ColourSecondsSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!mediaToolsAvailable())
            return;
        folder_ = new TempDir;
        master_ = colourSecondsMaster(folder_->path(), Seconds, Width, Height);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { QM_REQUIRE_FFMPEG(); }

    static inline TempDir* folder_ = nullptr;
    static inline std::filesystem::path master_;
};

// Whether a BGRA/ARGB32 pixel is near the colour (each channel within `slack`).
bool near(std::uint32_t argb, Rgb colour, int slack = 40);

} // namespace quillmark::test
