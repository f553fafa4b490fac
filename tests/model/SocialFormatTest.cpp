/*
 * Tests the free functions that describe social image formats: pixel size, platform, slug, file
 * stem and size label for each format. They also cover the full list of sixteen formats, filtering
 * to vertical clip formats, grouping by platform, and the JSON form, which is the exact title.
 * ClipExportKind is tested as a value type that compares by kind and social format and can be
 * deduplicated in a ClipExportKindSet.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/SocialFormat.h"

namespace quillmark {
namespace {

// Each size label is width×height using U+00D7. The file stem puts the format's file name in front
// of that label, while the slug is lowercase with hyphens.
TEST(SocialFormat, NameFormsAndSizes) {
    struct Case {
        SocialFormat format;
        int width, height;
        SocialPlatform platform;
        const char* slug;
        const char* fileStem;
        const char* sizeLabel;
    };
    const Case cases[] = {
        {SocialFormat::tiktok, 1080, 1920, SocialPlatform::shortform, "tiktok-reels-shorts",
         "TikTok-Reels-Shorts-1080\u00D71920", "1080\u00D71920"},
        {SocialFormat::xHeader, 1500, 500, SocialPlatform::headers, "x-header", "X-Header-1500\u00D7500",
         "1500\u00D7500"},
        {SocialFormat::ytProfile, 800, 800, SocialPlatform::youtube, "youtube-profile",
         "YouTube-Profile-800\u00D7800", "800\u00D7800"},
        {SocialFormat::ytThumb, 1280, 720, SocialPlatform::youtube, "youtube-thumb",
         "YouTube-Thumb-1280\u00D7720", "1280\u00D7720"},
        {SocialFormat::ytCommunity, 1280, 720, SocialPlatform::youtube, "youtube-community",
         "YouTube-Community-1280\u00D7720", "1280\u00D7720"},
        {SocialFormat::spotifyCover, 3000, 3000, SocialPlatform::spotify, "spotify-profile",
         "Spotify-Profile-3000\u00D73000", "3000\u00D73000"},
        {SocialFormat::appleArtist, 2400, 2400, SocialPlatform::apple, "apple-profile",
         "Apple-Profile-2400\u00D72400", "2400\u00D72400"},
        {SocialFormat::liBanner, 1584, 396, SocialPlatform::headers, "linkedin-banner",
         "LinkedIn-Banner-1584\u00D7396", "1584\u00D7396"},
    };
    for (const Case& c : cases) {
        // Tags any failure in this loop with the format's title, so a failing row can be
        // identified.
        SCOPED_TRACE(title(c.format));
        EXPECT_EQ(pixelWidth(c.format), c.width);
        EXPECT_EQ(pixelHeight(c.format), c.height);
        EXPECT_EQ(platform(c.format), c.platform);
        EXPECT_EQ(slug(c.format), c.slug);
        EXPECT_EQ(fileStem(c.format), c.fileStem);
        EXPECT_EQ(sizeLabel(c.format), c.sizeLabel);
    }
}

// All sixteen formats must have sizes above zero, and no two may share a slug or a file stem; a
// clash would shrink either set below 16.
TEST(SocialFormat, EveryFormatHasAPositiveSizeAndADistinctSlugAndStem) {
    const auto formats = allCases<SocialFormat>();
    ASSERT_EQ(formats.size(), 16u);
    EXPECT_EQ(title(formats.front()), "IG Feed");
    EXPECT_EQ(title(formats.back()), "Link Card");
    std::set<std::string> slugs, stems;
    for (SocialFormat format : formats) {
        EXPECT_GT(pixelWidth(format), 0);
        EXPECT_GT(pixelHeight(format), 0);
        slugs.insert(slug(format));
        stems.insert(fileStem(format));
    }
    EXPECT_EQ(slugs.size(), 16u);
    EXPECT_EQ(stems.size(), 16u);
}

// clipFormats keeps only formats with a vertical 9:16 size, such as 1080×1920. It keeps the input
// order and any repeats, and gives an empty result for empty input or input with no vertical
// format.
TEST(SocialFormat, ClipFormatsKeepsThe916SizesInListOrderWithRepeats) {
    EXPECT_EQ(clipFormats(allCases<SocialFormat>()),
              (std::vector{SocialFormat::igStory, SocialFormat::tiktok, SocialFormat::spotifyCanvas}));
    EXPECT_EQ(clipFormats({SocialFormat::spotifyCanvas, SocialFormat::igFeed, SocialFormat::igStory,
                           SocialFormat::spotifyCanvas}),
              (std::vector{SocialFormat::spotifyCanvas, SocialFormat::igStory, SocialFormat::spotifyCanvas}));
    EXPECT_TRUE(clipFormats({}).empty());
    EXPECT_TRUE(clipFormats({SocialFormat::ogCard, SocialFormat::igFeed}).empty());
}

// Six groups, in platform order, each listing its formats in case order; together they must hold
// every format title.
TEST(SocialFormat, GroupedFormatsCoverEveryPlatformInCaseOrder) {
    const auto& groups = groupedFormats();
    ASSERT_EQ(groups.size(), 6u);
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
        {"Instagram", {"IG Feed", "IG Portrait", "IG Story"}},
        {"Shorts", {"TikTok / Reels / Shorts"}},
        {"YouTube", {"YouTube Thumb", "YouTube Header", "YouTube Community", "YouTube Profile"}},
        {"Spotify", {"Spotify Canvas", "Spotify Profile"}},
        {"Apple Music", {"Apple Profile"}},
        {"Headers", {"X Header", "X Post", "Facebook Cover", "LinkedIn Banner", "Link Card"}},
    };
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(title(groups[i].first), expected[i].first);
        std::vector<std::string> titles;
        for (SocialFormat format : groups[i].second)
            titles.emplace_back(title(format));
        EXPECT_EQ(titles, expected[i].second);
    }
}

// Decoding matches the title exactly and is case sensitive, so a slug, a different capitalisation,
// an empty string, a platform name or a number all throw DecodingError.
TEST(SocialFormat, JsonIsTheExactTitle) {
    EXPECT_EQ(Json(SocialFormat::tiktok), Json("TikTok / Reels / Shorts"));
    EXPECT_EQ(Json("Link Card").get<SocialFormat>(), SocialFormat::ogCard);
    // A slug, or a title in another case, is not a stored format.
    for (const char* text : {"link-card", "ig feed", "IG FEED", "", "Instagram"})
        EXPECT_THROW(Json(text).get<SocialFormat>(), DecodingError) << text;
    EXPECT_THROW(Json(3).get<SocialFormat>(), DecodingError);
}

// Two social kinds are equal only with the same format, and a kind that is not social has no
// social format. A set of five inserts holds three distinct kinds, and the default set holds only
// the source MP4 kind.
TEST(ClipExportKind, EqualityAndSets) {
    EXPECT_EQ(ClipExportKind::social(SocialFormat::igStory), ClipExportKind::social(SocialFormat::igStory));
    EXPECT_NE(ClipExportKind::social(SocialFormat::igStory), ClipExportKind::social(SocialFormat::tiktok));
    EXPECT_NE(ClipExportKind::sourceMP4(), ClipExportKind::gif());
    EXPECT_EQ(ClipExportKind::gif().socialFormat(), std::nullopt);
    EXPECT_EQ(ClipExportKind::social(SocialFormat::xPost).socialFormat(), SocialFormat::xPost);

    const ClipExportKindSet kinds{ClipExportKind::gif(), ClipExportKind::social(SocialFormat::igStory),
                                  ClipExportKind::social(SocialFormat::igStory), ClipExportKind::gif(),
                                  ClipExportKind::social(SocialFormat::tiktok)};
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_TRUE(kinds.contains(ClipExportKind::social(SocialFormat::tiktok)));
    EXPECT_FALSE(kinds.contains(ClipExportKind::sourceMP4()));

    EXPECT_EQ(ClipExportKind::defaultKinds(), ClipExportKindSet{ClipExportKind::sourceMP4()});
}

} // namespace
} // namespace quillmark
