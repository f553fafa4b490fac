/*
 * Pins the two rescue sizes, their pixel-size raw strings and exact-match parsing, where an
 * uppercase X or a size name yields no value.
 */
#include "stills/rescue/RescueSize.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(RescueSize, SizesCarryTheRequestedPixelSize) {
    EXPECT_EQ(allCases<RescueSize>(), (std::vector<RescueSize>{RescueSize::hd, RescueSize::uhd}));
    EXPECT_EQ(rawValue(RescueSize::hd), "2048x1152");
    EXPECT_EQ(fromRawValue<RescueSize>("3840x2160"), RescueSize::uhd);
    EXPECT_EQ(fromRawValue<RescueSize>("3840X2160"), std::nullopt);
    EXPECT_EQ(fromRawValue<RescueSize>("hd"), std::nullopt);
}

} // namespace
} // namespace quillmark
