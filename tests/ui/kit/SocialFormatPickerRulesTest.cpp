// The social size picker's operations on the ticked list and its texts.

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "model/PackPreset.h"
#include "platform/foundation/RawValues.h"
#include "ui/kit/SocialFormatPickerRules.h"

namespace quillmark {
namespace {

using Formats = std::vector<SocialFormat>;
using F = SocialFormat;

// The filters walk the first list and keep its order and its repeats. The second list only decides
// which items are kept or dropped.
TEST(SocialFormatFilters, KeepTheFirstListsOrderAndRepeats) {
    const Formats list{F::ogCard, F::igFeed, F::ogCard, F::tiktok};
    // ogCard appears twice in the list, so it appears twice in the result.
    EXPECT_EQ(selected(list, {F::ogCard, F::tiktok}), (Formats{F::ogCard, F::ogCard, F::tiktok}));
    EXPECT_EQ(keeping(list, {F::igFeed}), (Formats{F::igFeed}));
    // Dropping removes every copy. With an empty second list, dropping keeps everything and
    // keeping keeps nothing.
    EXPECT_EQ(dropping(list, {F::ogCard}), (Formats{F::igFeed, F::tiktok}));
    EXPECT_EQ(dropping(list, {}), list);
    EXPECT_TRUE(keeping(list, {}).empty());
    EXPECT_TRUE(selected({}, list).empty());
}

TEST(SocialFormatPickerRules, SummaryAndSwitchesFollowTheList) {
    const Formats all = allCases<SocialFormat>();
    EXPECT_EQ(socialPickerSummary({}), "None");
    // With all 16 cases the summary reads "All 16". Any other non-empty list reports its count.
    EXPECT_EQ(socialPickerSummary(all), "All 16");
    EXPECT_EQ(socialPickerSummary({F::xPost, F::igFeed}), "2 selected");
    // Only the count decides the master switch, so sixteen with repeats reads as all.
    Formats repeats(16, F::igFeed);
    EXPECT_TRUE(socialMasterOn(repeats));
    EXPECT_FALSE(socialMasterOn({}));
    // For every group, an empty list reads as off with "0/n", and the full list reads as on with
    // "n/n".
    for (const auto& [group, sizes] : groupedFormats()) {
        SCOPED_TRACE(std::string(title(group)));
        EXPECT_FALSE(socialGroupOn({}, group));
        EXPECT_EQ(socialGroupCount({}, group), fmt::format("0/{}", sizes.size()));
        EXPECT_TRUE(socialGroupOn(all, group));
        EXPECT_EQ(socialGroupCount(all, group), fmt::format("{0}/{0}", sizes.size()));
    }
    // A group of one size agrees with its size switch.
    for (const Formats& list : {Formats{}, Formats{F::tiktok}})
        EXPECT_EQ(socialGroupOn(list, SocialPlatform::shortform), socialSizeOn(list, F::tiktok));
    // The apple group holds a single size, so one ticked size fills it.
    EXPECT_EQ(socialGroupCount({F::appleArtist}, SocialPlatform::apple), "1/1");
}

TEST(SocialFormatPickerRules, EachOperationLeavesItsOwnOrder) {
    const Formats all = allCases<SocialFormat>();
    struct Case {
        const char* name;
        Formats result;
        Formats expected;
    };
    const Formats headersOnlyLinkCard{F::ogCard};
    // Single sizes are appended in the order they are set: ogCard first, then igFeed.
    const Formats linkThenFeed = settingSocialSize(settingSocialSize({}, F::ogCard, true), F::igFeed, true);
    // Turning a group on re-sorts the whole list into case order, while single sizes only append.
    // Turning a group off removes its sizes and keeps the rest in case order. A size set on twice
    // is added once, and a size set off removes every copy.
    const Case cases[] = {
        {"master on", settingSocialMaster(true), all},
        {"master off", settingSocialMaster(false), {}},
        {"all off", socialPickerPresetList(SocialPickerPreset::allOff), {}},
        {"music", socialPickerPresetList(SocialPickerPreset::music), releaseSocialFormats()},
        {"wedding keeps Facebook Cover before YouTube Thumb",
         socialPickerPresetList(SocialPickerPreset::wedding),
         {F::igFeed, F::igPortrait, F::igStory, F::fbCover, F::ytThumb, F::ytBanner, F::ogCard}},
        {"headers on from one ticked",
         settingSocialGroup(headersOnlyLinkCard, SocialPlatform::headers, true),
         {F::xHeader, F::xPost, F::fbCover, F::liBanner, F::ogCard}},
        {"single sizes append", linkThenFeed, {F::ogCard, F::igFeed}},
        {"a group re-sorts the whole list",
         settingSocialGroup(linkThenFeed, SocialPlatform::instagram, true),
         {F::igFeed, F::igPortrait, F::igStory, F::ogCard}},
        {"group off keeps case order",
         settingSocialGroup({F::ogCard, F::igFeed, F::xPost}, SocialPlatform::headers, false),
         {F::igFeed}},
        {"size on twice adds once", settingSocialSize({F::xPost}, F::xPost, true), {F::xPost}},
        {"size off removes every copy",
         settingSocialSize({F::xPost, F::igFeed, F::xPost}, F::xPost, false),
         {F::igFeed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
    // One ticked size out of the five header sizes does not make the headers group read as on.
    EXPECT_FALSE(socialGroupOn(headersOnlyLinkCard, SocialPlatform::headers));
    // The music preset matches releaseSocialFormats and holds eight sizes.
    EXPECT_EQ(socialPickerPresetList(SocialPickerPreset::music).size(), 8u);
}

TEST(SocialFormatPickerRules, ClipSizesSayTheyTakeAClip) {
    // Story and canvas sizes take a clip as well as a still, while a thumbnail takes only a still.
    EXPECT_EQ(socialSizeKind(F::igStory), "still + clip");
    EXPECT_EQ(socialSizeKind(F::spotifyCanvas), "still + clip");
    EXPECT_EQ(socialSizeKind(F::ytThumb), "still");
}

} // namespace
} // namespace quillmark
