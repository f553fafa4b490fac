/*
 * Pins each print layout's title, its file key and the declared order of the cases.
 */
#include <gtest/gtest.h>

#include "model/PrintLayout.h"

namespace quillmark {
namespace {

// fromRawValue parses the title, so "One-sheet" parses back to a layout while the file keys
// "square" and "onesheet" give nothing. The expected order follows the case table.
TEST(PrintLayout, TitlesFileKeysAndRawValues) {
    struct Case {
        PrintLayout layout;
        const char* title;
        const char* fileKey;
    };
    const Case cases[] = {{PrintLayout::square, "Announcement", "square"},
                          {PrintLayout::story, "Story", "story"},
                          {PrintLayout::onesheet, "One-sheet", "onesheet"}};
    std::vector<PrintLayout> order;
    for (const Case& c : cases) {
        EXPECT_EQ(title(c.layout), c.title);
        EXPECT_EQ(fileKey(c.layout), c.fileKey);
        EXPECT_EQ(fromRawValue<PrintLayout>(c.title), c.layout);
        order.push_back(c.layout);
    }
    EXPECT_EQ(allCases<PrintLayout>(), order);
    // The file key is not a raw value.
    EXPECT_EQ(fromRawValue<PrintLayout>("square"), std::nullopt);
    EXPECT_EQ(fromRawValue<PrintLayout>("onesheet"), std::nullopt);
}

} // namespace
} // namespace quillmark
