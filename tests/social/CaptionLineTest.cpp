/*
 * Checks caption-line cleanup. A table pairs raw lines with their cleaned form: whitespace folds
 * to single spaces, and repeated words fold. Some lines come back empty: sign-offs, bracketed or
 * parenthesised music tags, web addresses, some curses, very short lines and lines with only
 * accented letters. A second test runs the word-folding step alone.
 */
#include <gtest/gtest.h>

#include "social/CaptionLine.h"

namespace quillmark {
namespace {

TEST(CleanCaptionLine, Table) {
    struct Case {
        const char* line;
        const char* cleaned;
    };
    const Case cases[] = {
        {"  hold   me\tclose \n tonight  ", "hold me close tonight"},
        {"", ""},
        {" \n\t ", ""},
        {"and THANK YOU for Watching everyone", ""},
        {"[Music]", ""},
        {"oh (music) oh", ""},
        {"see www.example.com", ""},
        {"It\u2019s real bitches", ""},
        {"holy shit", ""},
        {"this shit is the one for me", "this shit is the one for me"},
        {"ok", ""},
        {"\u00e9\u00e9", ""},
        {"hey", "hey"},
        {"Yeah yeah YEAH", "Yeah"},
        {"hold on hold on", "hold on"},
        {"hold on hold on hold on hold on", "hold on hold on"},
        {"don\u2019t stop now", "don\u2019t stop now"},
    };
    // Streaming the raw line into the failure message makes a failing row name its input.
    for (const auto& c : cases)
        EXPECT_EQ(cleanCaptionLine(c.line), c.cleaned) << c.line;
}

// Runs of one word, compared without case, keep their first spelling. A line made of two equal
// halves is then halved once, so four "hold on" become two and "a b a c" stays.
TEST(CollapseRepeatedWords, FoldsRunsThenHalvesOnce) {
    EXPECT_EQ(collapseRepeatedWords("la la la land"), "la land");
    EXPECT_EQ(collapseRepeatedWords("a b c a b c"), "a b c");
    EXPECT_EQ(collapseRepeatedWords("a b a c"), "a b a c");
    EXPECT_EQ(collapseRepeatedWords("go Go"), "go");
    EXPECT_EQ(collapseRepeatedWords("   "), "");
}

} // namespace
} // namespace quillmark
