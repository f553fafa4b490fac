/*
 * Gives each social size fixed facts (pixel width and height, its platform, and whether it takes
 * video) from a table indexed by the enum's integer value. Names come from the raw-value titles:
 * slug and fileStem turn a title into file-name text, and sizeLabel prints the two dimensions.
 * groupedFormats builds the platform-to-formats grouping once, on its first call, from the case
 * lists. The default clip export set holds only the source MP4 kind.
 */
#include "model/SocialFormat.h"

#include <fmt/format.h>

#include "platform/foundation/Text.h"

namespace quillmark {

namespace {

struct FormatFacts {
    int width;
    int height;
    SocialPlatform platform;
    bool takesVideo;
};

// Indexed by case, in declaration order.
constexpr std::array<FormatFacts, 16> formatFacts{{
    {1080, 1080, SocialPlatform::instagram, false}, // igFeed
    {1080, 1350, SocialPlatform::instagram, false}, // igPortrait
    {1080, 1920, SocialPlatform::instagram, true},  // igStory
    {1080, 1920, SocialPlatform::shortform, true},  // tiktok
    {1280, 720, SocialPlatform::youtube, false},    // ytThumb
    {2560, 1440, SocialPlatform::youtube, false},   // ytBanner
    {1280, 720, SocialPlatform::youtube, false},    // ytCommunity
    {800, 800, SocialPlatform::youtube, false},     // ytProfile
    {1080, 1920, SocialPlatform::spotify, true},    // spotifyCanvas
    {3000, 3000, SocialPlatform::spotify, false},   // spotifyCover
    {2400, 2400, SocialPlatform::apple, false},     // appleArtist
    {1500, 500, SocialPlatform::headers, false},    // xHeader
    {1600, 900, SocialPlatform::headers, false},    // xPost
    {1640, 624, SocialPlatform::headers, false},    // fbCover
    {1584, 396, SocialPlatform::headers, false},    // liBanner
    {1200, 630, SocialPlatform::headers, false},    // ogCard
}};

// Adding a format case without a table row makes the two sizes differ, so the build fails here.
static_assert(formatFacts.size() == RawValueTable<SocialFormat>::entries.size());

const FormatFacts& facts(SocialFormat format) {
    // .at throws std::out_of_range for an integer cast to the enum outside its cases, instead of
    // reading past the array.
    return formatFacts.at(static_cast<std::size_t>(format));
}

std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so text that contains `from` is never replaced a
    // second time.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// " / " becomes "-", then every remaining blank becomes "-".
std::string dashed(std::string_view text) {
    // "TikTok / Reels / Shorts" becomes "TikTok-Reels-Shorts". Without the first pass it would
    // become "TikTok---Reels---Shorts".
    return replacedAll(replacedAll(std::string(text), " / ", "-"), " ", "-");
}

} // namespace

std::string_view title(SocialPlatform platform) {
    return rawValue(platform);
}

std::string_view title(SocialFormat format) {
    return rawValue(format);
}

int pixelWidth(SocialFormat format) {
    return facts(format).width;
}

int pixelHeight(SocialFormat format) {
    return facts(format).height;
}

SocialPlatform platform(SocialFormat format) {
    return facts(format).platform;
}

bool takesVideo(SocialFormat format) {
    return facts(format).takesVideo;
}

std::string slug(SocialFormat format) {
    // Lowercasing runs before dashing, so "YouTube Thumb" becomes "youtube-thumb".
    return dashed(lowercased(title(format)));
}

std::string fileStem(SocialFormat format) {
    // For xHeader this gives "X-Header-1500×500".
    return dashed(title(format)) + "-" + sizeLabel(format);
}

std::string sizeLabel(SocialFormat format) {
    return fmt::format("{}\u00D7{}", pixelWidth(format), pixelHeight(format));
}

std::vector<SocialFormat> clipFormats(const std::vector<SocialFormat>& formats) {
    std::vector<SocialFormat> result;
    for (SocialFormat format : formats)
        if (takesVideo(format))
            result.push_back(format);
    return result;
}

const std::vector<std::pair<SocialPlatform, std::vector<SocialFormat>>>& groupedFormats() {
    // The lambda runs once, under C++ static-local initialisation. A platform with no formats
    // would still get an entry, with an empty list.
    static const auto groups = [] {
        std::vector<std::pair<SocialPlatform, std::vector<SocialFormat>>> result;
        for (SocialPlatform each : allCases<SocialPlatform>()) {
            std::vector<SocialFormat> members;
            for (SocialFormat format : allCases<SocialFormat>())
                if (platform(format) == each)
                    members.push_back(format);
            result.emplace_back(each, std::move(members));
        }
        return result;
    }();
    return groups;
}

const std::set<ClipExportKind>& ClipExportKind::defaultKinds() {
    // The set is ordered by ClipExportKind's defaulted operator<=>.
    static const std::set<ClipExportKind> kinds{ClipExportKind::sourceMP4()};
    return kinds;
}

} // namespace quillmark
