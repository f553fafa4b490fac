/*
 * Checks social planning. It covers the automatic range from the transcript or loudness, the
 * ordered recipe combinations with their limit and exclusion rotation, and makeSocialVersions.
 * makeSocialVersions turns a batch built from a project into versions with cut plans. songProject
 * gives a one-minute master with three visual sources, a sung line at 21 s, a loudness map with a
 * peak every seventh sample, and four stills. withoutIds clears random identifiers so that two
 * plans can be compared as values.
 */
#include "social/SocialPlanning.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/social/RecipeKeys.h"
#include "social/SocialRecipes.h"
#include "support/TranscriptBuilders.h"

namespace quillmark {
namespace {

using test::line;

// Joins style, font, look and framing into the identity string that exclusion sets hold, such as
// "Clean|Grotesk|Natural|Story".
std::string identity(const RecipeCombination& c) {
    return recipeIdentity(c.style, c.font, c.look, c.framing);
}

TEST(SocialAutoRange, FromFirstSungLineElseLoudestWindowWithinTheMaster) {
    struct Case {
        const char* name;
        std::vector<TranscriptSegment> transcript;
        std::vector<AudioEnergySample> energy;
        double masterDuration;
        double start;
        double end;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The range is 15 s from the first non-blank line, moved back to end at the master's end (95
    // gives 85 to 100) and clamped at 0. A master shorter than 15 s is used whole, with a floor of
    // 0.5 s. Without lines, the first of the equally loudest samples anchors the range. An unknown
    // master length gives 0 to 0.5.
    const Case cases[] = {
        {"short master", {}, {}, 10, 0, 10},
        {"late first line", {line(95, 3, "hold on")}, {}, 100, 85, 100},
        {"very short master", {}, {}, 0.3, 0, 0.5},
        {"blank lines skipped", {line(10, 2, " \t "), line(30, 2, "hey")}, {}, 100, 30, 45},
        {"a line break is not blank", {line(20, 2, "\n")}, {}, 100, 20, 35},
        {"first of the loudest windows", {}, {{5, 1, 0.9}, {12, 1, 1.0}, {40, 1, 1.0}}, 100, 12, 27},
        {"negative anchor", {line(-3, 5, "intro")}, {}, 100, 0, 15},
        {"unknown master length", {line(20, 2, "hey")}, {}, nan, 0, 0.5},
    };
    for (const auto& c : cases) {
        // The range is compared exactly, so the clamping and shifting must land on these values.
        const auto range = socialAutoRange(c.transcript, c.energy, c.masterDuration);
        EXPECT_DOUBLE_EQ(range.lower, c.start) << c.name;
        EXPECT_DOUBLE_EQ(range.upper, c.end) << c.name;
    }
}

TEST(RecipeCombinations, EveryCaseStyleOutermostAndLimited) {
    // With nothing enabled, every value of each list is used. Framing varies fastest: index 4 is
    // the second look with the first framing. Caption style is outermost.
    const auto all = recipeCombinations({}, {}, {}, {}, 10000, {});
    ASSERT_EQ(all.size(), 800u);
    EXPECT_EQ(identity(all[0]), "Clean|Grotesk|Natural|Story");
    EXPECT_EQ(identity(all[1]), "Clean|Grotesk|Natural|Close-up");
    EXPECT_EQ(identity(all[4]), "Clean|Grotesk|Contrast|Story");
    EXPECT_EQ(identity(all.back()), "Whisper|Rounded|Wash|Center");

    const auto twelve = recipeCombinations({}, {}, {}, {}, 12, {});
    // A smaller limit takes a prefix of the full order, and a limit of 0 gives nothing.
    EXPECT_EQ(twelve, std::vector(all.begin(), all.begin() + 12));
    EXPECT_TRUE(recipeCombinations({}, {}, {}, {}, 0, {}).empty());

    // Enabled lists keep the order they were switched on in.
    const auto given =
        recipeCombinations({CaptionStyle::poster, CaptionStyle::clean}, {CaptionFont::serif},
                           {SocialLook::night}, {SocialFraming::wide, SocialFraming::story}, 12, {});
    std::vector<std::string> identities;
    for (const auto& c : given)
        identities.push_back(identity(c));
    // Enabled lists keep their given order, so poster comes before clean and wide before story.
    EXPECT_THAT(identities,
                ::testing::ElementsAre("Poster|New York|Night|Wide", "Poster|New York|Night|Story",
                                       "Clean|New York|Night|Wide", "Clean|New York|Night|Story"));
}

TEST(RecipeCombinations, ExclusionRotatesByTheNumberExcluded) {
    const auto all = recipeCombinations({}, {}, {}, {}, 10000, {});
    const std::set<std::string> three{identity(all[0]), identity(all[1]), identity(all[2])};
    // Three excluded identities remove three entries and rotate the rest by three. The list starts
    // at all[6], and all[3], all[4] and all[5] move to the end.
    const auto rotated = recipeCombinations({}, {}, {}, {}, 10000, three);
    ASSERT_EQ(rotated.size(), 797u);
    // The fourth remaining first, the first three remaining last.
    EXPECT_EQ(rotated.front(), all[6]);
    EXPECT_EQ(rotated[794], all[3]);
    EXPECT_EQ(rotated.back(), all[5]);

    // An excluded identity that is not among the enabled recipes still counts.
    const auto one =
        recipeCombinations({CaptionStyle::clean}, {CaptionFont::grotesk}, {SocialLook::natural},
                           {SocialFraming::story, SocialFraming::wide}, 12, {"Block|Futura|Film|Wide"});
    // The excluded identity is not among these recipes, yet it still rotates the two by one, so
    // wide comes before story.
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].framing, SocialFraming::wide);

    const std::set<std::string> only{"Clean|Grotesk|Natural|Story"};
    // Excluding the only enabled recipe leaves an empty result.
    EXPECT_TRUE(recipeCombinations({CaptionStyle::clean}, {CaptionFont::grotesk}, {SocialLook::natural},
                                   {SocialFraming::story}, 12, only)
                    .empty());
}

// A one-minute master with two extra clips, a song with a loud stretch, a
// transcript and four stills.
QuillmarkProject songProject() {
    QuillmarkProject project;
    project.sourceDuration = 60;
    // The bookmark bytes only need to be present. With the two extra clips they make the three
    // visual sources the other tests expect.
    project.sourceBookmark = std::vector<std::uint8_t>{1, 2, 3};
    project.extraClipBookmarks = {{4}, {5}};
    project.transcript = {line(21, 3, "we run the night")};
    for (int k = 0; k < 240; ++k)
        project.audioEnergy.push_back({k * 0.25, 0.25, k % 7 == 0 ? 0.9 : 0.3});
    for (int k = 0; k < 4; ++k) {
        CandidateFrame frame;
        // Stills at 5, 17, 29 and 41 s, with sharpness rising 0.2, 0.4, 0.6 and 0.8.
        frame.timestamp = 5.0 + 12 * k;
        frame.scores.sharpness = 0.2 * (k + 1);
        project.frames.push_back(frame);
    }
    project.socialPacing = BeatPacing::steady;
    return project;
}

// The versions with every identifier cleared, to compare plans.
std::vector<SocialVersion> withoutIds(std::vector<SocialVersion> versions) {
    for (auto& version : versions) {
        version.id = Uuid();
        for (auto& cut : version.cuts)
            cut.id = Uuid();
    }
    return versions;
}

TEST(MakeSocialVersions, NewVersionsFollowTheRecipesAndAreRepeatable) {
    const QuillmarkProject project = songProject();
    // The batch asks for 12 versions of the "Hook" section from 10 s to 18 s, so they must match
    // the first 12 default recipes.
    const auto versions = makeSocialVersions(socialBatch(project, 10.0, 8.0, 12, "Hook"));
    const auto recipes = recipeCombinations({}, {}, {}, {}, 12, {});
    ASSERT_EQ(versions.size(), 12u);
    bool plansDiffer = false;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const auto& v = versions[i];
        EXPECT_EQ(recipeIdentity(v.captionStyle, v.captionFont, v.look, v.framing), identity(recipes[i]));
        EXPECT_EQ(v.pacing, BeatPacing::steady);
        EXPECT_EQ(v.rangeStart, 10.0);
        EXPECT_EQ(v.rangeDuration, 8.0);
        EXPECT_EQ(v.captionOffset, 0);
        EXPECT_TRUE(v.isKept);
        EXPECT_FALSE(v.isFresh);
        EXPECT_EQ(v.posterPath, "");
        EXPECT_EQ(v.sectionName, "Hook");
        EXPECT_TRUE(v.tags.empty());
        ASSERT_FALSE(v.cuts.empty());
        EXPECT_EQ(v.cuts.front().timelineStart, 0);
        double total = 0;
        for (const auto& cut : v.cuts) {
            // Cuts sit end to end from 0 and never run past the 8 s range. Each source index is
            // one of the three sources.
            EXPECT_NEAR(cut.timelineStart, total, 1e-9);
            EXPECT_GE(cut.sourceIndex, 0);
            EXPECT_LT(cut.sourceIndex, 3);
            total += cut.duration;
        }
        EXPECT_LE(total, 8.0 + 1e-9);
        // Each version is compared with the first, without identifiers, to show that the
        // per-version seed changes the cut plans.
        plansDiffer = plansDiffer || withoutIds({v})[0].cuts != withoutIds({versions[0]})[0].cuts;
    }
    // The seed makes the plans of one batch differ.
    EXPECT_TRUE(plansDiffer);
    // Apart from identifiers, the same inputs give the same batch.
    EXPECT_EQ(withoutIds(versions),
              withoutIds(makeSocialVersions(socialBatch(project, 10.0, 8.0, 12, "Hook"))));
}

TEST(MakeSocialVersions, RangeFromTheBatchOrAutomatic) {
    struct Case {
        const char* name;
        std::optional<double> start;
        std::optional<double> duration;
        double expectedStart;
        double expectedDuration;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A range past the master is cut at 60 s (55 + 20 gives 5 s) but kept to at least 0.5 s, so it
    // may run past the end. A missing, zero or NaN duration, or a non-finite start, falls back to
    // the automatic range: 21 s plus 15.
    const Case cases[] = {
        {"within the master", 10, 8, 10, 8},
        {"cut at the master's end", 55, 20, 55, 5},
        {"at least half a second", 59.8, 10, 59.8, 0.5},
        {"no range", std::nullopt, std::nullopt, 21, 15},
        {"no duration", 10, std::nullopt, 21, 15},
        {"zero duration", 10, 0, 21, 15},
        {"duration not a number", 10, nan, 21, 15},
        {"start not finite", inf, 8, 21, 15},
    };
    const QuillmarkProject project = songProject();
    for (const auto& c : cases) {
        const auto versions = makeSocialVersions(socialBatch(project, c.start, c.duration, 1, "All"));
        ASSERT_EQ(versions.size(), 1u) << c.name;
        EXPECT_NEAR(versions[0].rangeStart, c.expectedStart, 1e-9) << c.name;
        EXPECT_NEAR(versions[0].rangeDuration, c.expectedDuration, 1e-9) << c.name;
    }
}

TEST(MakeSocialVersions, SameRecipeAtNearlyTheSameStartIsNotRepeated) {
    struct Case {
        double newStart;
        double existingStart;
        const char* existingSection;
        bool blocked;
    };
    // A recipe is blocked only in the same section. Blocked pairs are within 0.25 s or round to
    // the same half second (20.4 and 19.8 both give 20).
    const Case cases[] = {
        {10.2, 10.4, "Hook", true},   // within 0.25 s, though the half seconds differ
        {10.0, 10.6, "Hook", false},  // 0.6 s away
        {10.2, 9.9, "Hook", true},    // 0.3 s away, same half second
        {10.0, 10.3, "Hook", false},  // 0.3 s away, different half seconds
        {10.2, 10.4, "Verse", false}, // another section
    };
    for (const auto& c : cases) {
        QuillmarkProject project = songProject();
        project.enabledCaptionStyles = {CaptionStyle::clean};
        project.enabledCaptionFonts = {CaptionFont::grotesk};
        project.enabledLooks = {SocialLook::natural};
        project.enabledFramings = {SocialFraming::story};
        SocialVersion existing;
        existing.rangeStart = c.existingStart;
        existing.sectionName = c.existingSection;
        project.socialVersions = {existing};
        // Only one recipe is enabled, so a block shows as an empty batch.
        const auto versions = makeSocialVersions(socialBatch(project, c.newStart, 8.0, 12, "Hook"));
        EXPECT_EQ(versions.empty(), c.blocked) << c.newStart << " beside " << c.existingStart;
    }
}

TEST(MakeSocialVersions, SkippedRecipesKeepTheirSeedAndExistingSourcesAreAvoided) {
    QuillmarkProject project = songProject();
    project.enabledCaptionStyles = {CaptionStyle::clean};
    project.enabledCaptionFonts = {CaptionFont::grotesk};
    project.enabledLooks = {SocialLook::natural};
    project.enabledFramings = {SocialFraming::story, SocialFraming::wide, SocialFraming::center};
    // Same recipe key as the first combination (9.9 s and 10.2 s are both 20 half
    // seconds) but outside the 0.25 s window, so nothing is excluded.
    SocialVersion twin;
    twin.rangeStart = 9.9;
    twin.sectionName = "Hook";
    twin.cuts = {SocialCut{Uuid::random(), 0, 1, 17.0, 0}, SocialCut{Uuid::random(), 1, 1, 41.0, 0}};
    project.socialVersions = {twin};

    // Story shares the twin's recipe key and is skipped. Wide and center still take the seeds of
    // their places in the list.
    const auto versions = makeSocialVersions(socialBatch(project, 10.2, 8.0, 12, "Hook"));
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].framing, SocialFraming::wide);
    EXPECT_EQ(versions[1].framing, SocialFraming::center);
    // Seeds 1 + 3 and 2 + 3 over three sources: the first cuts show sources 1 and 2.
    EXPECT_EQ(versions[0].cuts.front().sourceIndex, 1);
    EXPECT_EQ(versions[1].cuts.front().sourceIndex, 2);
    for (const auto& version : versions)
        for (const auto& cut : version.cuts) {
            // Every cut stays at least 0.7 s from the twin's source starts, 17 and 41, which are
            // also two of the stills.
            EXPECT_GE(std::fabs(cut.sourceStart - 17.0), 0.7);
            EXPECT_GE(std::fabs(cut.sourceStart - 41.0), 0.7);
        }
}

TEST(MakeSocialVersions, WithoutVisualSourcesEveryCutShowsTheFirst) {
    QuillmarkProject project = songProject();
    project.sourceBookmark.reset();
    project.extraClipBookmarks.clear();
    // Clearing the master and clip bookmarks leaves no visual source, and every cut then falls
    // back to source index 0.
    EXPECT_EQ(visualSourceCount(project), 0);
    for (const auto& version : makeSocialVersions(socialBatch(project, 10.0, 8.0, 4, "All")))
        for (const auto& cut : version.cuts)
            EXPECT_EQ(cut.sourceIndex, 0);
    EXPECT_EQ(visualSourceCount(songProject()), 3);
}

} // namespace
} // namespace quillmark
