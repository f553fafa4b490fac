/*
 * Tests conversionMessage, which puts an optional detail after the fixed failure sentence. It
 * drops a detail that is blank or begins with the sentence, joins the detail's lines with spaces,
 * and cuts it to 160 characters.
 */
#include <gtest/gtest.h>

#include "ingest/ConversionMessage.h"

namespace quillmark {
namespace {

using MatroskaAccess::conversionMessage;

TEST(ConversionMessageTest, DetailsAfterTheSentence) {
    const std::string g = "Quillmark could not convert this picture. The original file was not changed.";
    // The detail limit is counted apart from this 76-character sentence.
    ASSERT_EQ(g.size(), 76u);
    const std::string long200(200, 'x');
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, g},
        {"", g},
        {"  \n \n  ", g},
        {"No video track was found.", g + " No video track was found."},
        {"First line\nsecond line\n", g + " First line second line"},
        {g, g},
        {g + " More text.", g},
        {long200, g + " " + std::string(160, 'x')},
    };
    for (const auto& [detail, expected] : cases)
        EXPECT_EQ(conversionMessage(detail), expected) << detail.value_or("<none>");
}

// Each é takes two UTF-8 bytes, so 170 of them cut at byte 160 would split the text mid-character.
// The expected 160 copies show the cut counts code points.
TEST(ConversionMessageTest, CutCountsCharactersNotBytes) {
    std::string detail;
    for (int i = 0; i < 170; ++i)
        detail += "é";
    std::string expected;
    for (int i = 0; i < 160; ++i)
        expected += "é";
    EXPECT_EQ(conversionMessage(detail),
              std::string(MatroskaAccess::conversionFailureSentence) + " " + expected);
}

} // namespace
} // namespace quillmark
