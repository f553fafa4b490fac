/*
 * Checks the string and count helpers behind the review bar: query trimming, the search results
 * header, the fresh item count of a project, the New button title, the kept count and a hit's
 * accessible name. Every input and expected output is a literal, so each expectation reads as a
 * worked example.
 */
#include <gtest/gtest.h>

#include "ui/review/ReviewBarTexts.h"

namespace quillmark {
namespace {

TEST(ReviewBarTexts, QueryTrimmingAndTheResultsHeader) {
    // Trimming strips spaces, tabs, carriage returns and newlines at both ends but keeps inner
    // spaces. A string of only whitespace becomes empty.
    const std::vector<std::pair<std::string, std::string>> trims = {
        {"", ""},   {"   ", ""}, {"\n\t ", ""}, {"  neon  ", "neon"}, {"\nneon city\r\n", "neon city"},
        {"a", "a"},
    };
    for (const auto& [query, trimmed] : trims)
        EXPECT_EQ(trimmedQuery(query), trimmed) << '"' << query << '"';

    // A nonzero count ignores the query. Only a count of zero quotes it, inside curly quotes and
    // verbatim, markup included.
    EXPECT_EQ(searchResultsHeader(1, "neon"), "1 in this project");
    EXPECT_EQ(searchResultsHeader(240, "neon"), "240 in this project");
    EXPECT_EQ(searchResultsHeader(0, "<b>x</b>"),
              "No stills, clips, or verticals match \u201c<b>x</b>\u201d.");
}

TEST(ReviewBarTexts, CountsOfTheBar) {
    QuillmarkProject project;
    project.frames.resize(3);
    project.frames[0].isFresh = project.frames[2].isFresh = true;
    project.motions.resize(2);
    project.motions[1].isFresh = true;
    project.socialVersions.resize(1);
    project.socialVersions[0].isFresh = true;
    // Fresh items from frames, motions and social versions add up: two stills, one clip and one
    // vertical give 4.
    EXPECT_EQ(freshItemCount(project), 4);
    EXPECT_EQ(freshItemCount(QuillmarkProject{}), 0);
    EXPECT_EQ(freshButtonTitle(12), "New 12");
    EXPECT_EQ(keptCountText(37), "37 kept");
    EXPECT_EQ(keptCountText(0), "0 kept");

    ProjectSearchHit hit;
    hit.kind = ProjectSearchHit::AssetKind::vertical;
    hit.title = "IG Story 00:42";
    // The name is the kind's label followed by the title.
    EXPECT_EQ(hitAccessibleName(hit), "Vertical IG Story 00:42");
}

} // namespace
} // namespace quillmark
