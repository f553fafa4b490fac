/*
 * Checks the four PackPreset values: each one's title, blurb and clip-length range, that JSON
 * spells a preset by its title, the order allCases gives, and the social-format lists each preset
 * starts with. titles() maps a format list to display titles, so lists compare as readable
 * strings.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/PackPreset.h"

namespace quillmark {
namespace {

std::vector<std::string> titles(const std::vector<SocialFormat>& formats) {
    std::vector<std::string> result;
    for (SocialFormat format : formats)
        result.emplace_back(title(format));
    return result;
}

TEST(PackPreset, TitlesBlurbsAndClipLengths) {
    struct Case {
        PackPreset preset;
        const char* title;
        const char* blurb;
        ClipSecondsRange clipSeconds;
    };
    // Wedding alone has longer clips, 8 to 12 seconds, against 1 to 5 for the other three.
    const Case cases[] = {
        {PackPreset::full,
         "Full Release Pack",
         "Everything: heroes, stills, clips, 9:16, stems, lyrics, proofs, and print",
         {1, 5}},
        {PackPreset::press, "Press Kit", "Heroes-first compact pack: 20 heroes, 40 stills, 5 clips", {1, 5}},
        {PackPreset::social,
         "Social Rollout",
         "Social-first: 9:16 verticals plus 25 heroes and 75 stills",
         {1, 5}},
        {PackPreset::wedding,
         "Wedding Gallery",
         "Gallery for the couple: 24 heroes, 80 stills, 8 longer clips, proofs on, no stems",
         {8, 12}},
    };
    std::vector<PackPreset> order;
    for (const Case& c : cases) {
        EXPECT_EQ(title(c.preset), c.title);
        EXPECT_EQ(blurb(c.preset), c.blurb);
        EXPECT_EQ(clipSecondsRange(c.preset), c.clipSeconds);
        EXPECT_EQ(Json(c.preset), Json(c.title));
        EXPECT_EQ(Json(c.title).get<PackPreset>(), c.preset);
        order.push_back(c.preset);
    }
    EXPECT_EQ(allCases<PackPreset>(), order);
    // Only the exact title reads back, so lowercase text or the enumerator's name throws.
    EXPECT_THROW(Json("press kit").get<PackPreset>(), DecodingError);
    EXPECT_THROW(Json("press").get<PackPreset>(), DecodingError);
}

TEST(PackPreset, DefaultSocialFormats) {
    const std::vector<std::string> release{"IG Feed",         "IG Portrait",    "IG Story",
                                           "YouTube Thumb",   "YouTube Header", "Spotify Canvas",
                                           "Spotify Profile", "Apple Profile"};
    const std::vector<std::string> wedding{"IG Feed",       "IG Portrait",    "IG Story", "Facebook Cover",
                                           "YouTube Thumb", "YouTube Header", "Link Card"};
    EXPECT_EQ(titles(releaseSocialFormats()), release);
    EXPECT_EQ(titles(weddingSocialFormats()), wedding);
    // Full, press and social share the eight-entry release list. Wedding has its own seven-entry
    // list in a different order.
    for (PackPreset preset : {PackPreset::full, PackPreset::press, PackPreset::social})
        EXPECT_EQ(titles(defaultSocialFormats(preset)), release) << title(preset);
    EXPECT_EQ(titles(defaultSocialFormats(PackPreset::wedding)), wedding);
}

} // namespace
} // namespace quillmark
