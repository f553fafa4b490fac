/*
 * Checks how the model stores a frame's crop choices: the crop mode and the manual crop windows
 * kept per aspect-ratio key such as "1:1", "4:5" and "9:16". Each test loads one project holding a
 * single frame through startWith, then reads the stored frame back after each setter.
 */
#include <gtest/gtest.h>

#include "app/StillsFixture.h"

namespace quillmark {
namespace {

using AppStateStillsTest = test::StillsTest;

TEST_F(AppStateStillsTest, CropModeChoicesKeepOrDropTheManualWindows) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.cropMode = FrameCropMode::square;
    frame.manualCrops = {{"1:1", {0.1, 0.1, 0.5, 0.5}}, {"4:5", {0, 0, 0.4, 0.5}}};
    AppState& model = startWith({projectWith(frame)});

    model.setCropMode(FrameCropMode::portrait, frame.id);
    EXPECT_EQ(stored().cropMode, FrameCropMode::portrait);
    EXPECT_EQ(stored().manualCrops.size(), 2u);

    // From portrait, autoCrop keeps the portrait mode and drops only the "4:5" window, leaving
    // "1:1".
    model.setCropMode(FrameCropMode::autoCrop, frame.id);
    EXPECT_EQ(stored().cropMode, FrameCropMode::portrait);
    EXPECT_EQ(stored().manualCrops.count("4:5"), 0u);
    EXPECT_EQ(stored().manualCrops.count("1:1"), 1u);

    // From source, autoCrop is taken as the new mode and clears every manual window.
    model.setCropMode(FrameCropMode::source, frame.id);
    model.setCropMode(FrameCropMode::autoCrop, frame.id);
    EXPECT_EQ(stored().cropMode, FrameCropMode::autoCrop);
    EXPECT_TRUE(stored().manualCrops.empty());
}

TEST_F(AppStateStillsTest, AManualCropIsStandardisedAndSourceChangesNothing) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    AppState& model = startWith({projectWith(frame)});
    const auto stamped = model.selectedProject()->updatedAt;

    // A manual crop in source mode changes nothing, not even updatedAt.
    model.setManualCrop({0.2, 0.2, 0.6, 0.6}, FrameCropMode::source, frame.id);
    EXPECT_EQ(model.selectedProject()->updatedAt, stamped);

    // Negative sizes are turned around: x 0.8 - 0.5 = 0.3, y 0.9 - 0.4 = 0.5, width 0.5, height
    // 0.4, stored under "9:16" for story.
    model.setManualCrop({0.8, 0.9, -0.5, -0.4}, FrameCropMode::story, frame.id);
    EXPECT_EQ(stored().cropMode, FrameCropMode::story);
    const FrameCropWindow window = stored().manualCrops.at("9:16");
    EXPECT_DOUBLE_EQ(window.x, 0.3);
    EXPECT_DOUBLE_EQ(window.y, 0.5);
    EXPECT_DOUBLE_EQ(window.width, 0.5);
    EXPECT_DOUBLE_EQ(window.height, 0.4);

    const auto before = model.selectedProject()->frames;
    const auto cropStamp = model.selectedProject()->updatedAt;
    // An unknown frame id leaves every frame as it was but still stamps updatedAt.
    model.setManualCrop({0, 0, 1, 1}, FrameCropMode::square, Uuid::random());
    EXPECT_EQ(model.selectedProject()->frames, before);
    EXPECT_GT(model.selectedProject()->updatedAt, cropStamp);
}

} // namespace
} // namespace quillmark
