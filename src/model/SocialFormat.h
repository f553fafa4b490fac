#pragma once

// The fixed catalog of social sizes, the platforms they are grouped under,
// and the kinds of output one clip export can ask for.

#include <array>
#include <compare>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/RawValues.h"

namespace quillmark {

enum class SocialPlatform { instagram, shortform, youtube, spotify, apple, headers };

template <> struct RawValueTable<SocialPlatform> {
    static constexpr std::array entries{
        std::pair{SocialPlatform::instagram, std::string_view{"Instagram"}},
        std::pair{SocialPlatform::shortform, std::string_view{"Shorts"}},
        std::pair{SocialPlatform::youtube, std::string_view{"YouTube"}},
        std::pair{SocialPlatform::spotify, std::string_view{"Spotify"}},
        std::pair{SocialPlatform::apple, std::string_view{"Apple Music"}},
        std::pair{SocialPlatform::headers, std::string_view{"Headers"}},
    };
};

// Sixteen sizes; the stored text of each is its display title.
enum class SocialFormat {
    igFeed,
    igPortrait,
    igStory,
    tiktok,
    ytThumb,
    ytBanner,
    ytCommunity,
    ytProfile,
    spotifyCanvas,
    spotifyCover,
    appleArtist,
    xHeader,
    xPost,
    fbCover,
    liBanner,
    ogCard,
};

template <> struct RawValueTable<SocialFormat> {
    static constexpr std::array entries{
        std::pair{SocialFormat::igFeed, std::string_view{"IG Feed"}},
        std::pair{SocialFormat::igPortrait, std::string_view{"IG Portrait"}},
        std::pair{SocialFormat::igStory, std::string_view{"IG Story"}},
        std::pair{SocialFormat::tiktok, std::string_view{"TikTok / Reels / Shorts"}},
        std::pair{SocialFormat::ytThumb, std::string_view{"YouTube Thumb"}},
        std::pair{SocialFormat::ytBanner, std::string_view{"YouTube Header"}},
        std::pair{SocialFormat::ytCommunity, std::string_view{"YouTube Community"}},
        std::pair{SocialFormat::ytProfile, std::string_view{"YouTube Profile"}},
        std::pair{SocialFormat::spotifyCanvas, std::string_view{"Spotify Canvas"}},
        std::pair{SocialFormat::spotifyCover, std::string_view{"Spotify Profile"}},
        std::pair{SocialFormat::appleArtist, std::string_view{"Apple Profile"}},
        std::pair{SocialFormat::xHeader, std::string_view{"X Header"}},
        std::pair{SocialFormat::xPost, std::string_view{"X Post"}},
        std::pair{SocialFormat::fbCover, std::string_view{"Facebook Cover"}},
        std::pair{SocialFormat::liBanner, std::string_view{"LinkedIn Banner"}},
        std::pair{SocialFormat::ogCard, std::string_view{"Link Card"}},
    };
};

// Display title of a platform (its raw value).
std::string_view title(SocialPlatform platform);

// Display title of a format (its raw value).
std::string_view title(SocialFormat format);
int pixelWidth(SocialFormat format);
int pixelHeight(SocialFormat format);
SocialPlatform platform(SocialFormat format);

// True for the 9:16 sizes that take a video clip.
bool takesVideo(SocialFormat format);

// Lower-case name form for file and folder names, e.g. "tiktok-reels-shorts".
std::string slug(SocialFormat format);

// Name form with the pixel size, e.g. "TikTok-Reels-Shorts-1080×1920".
std::string fileStem(SocialFormat format);

// The pixel size as text, e.g. "1500×500".
std::string sizeLabel(SocialFormat format);

// The formats of the list that take a video clip, in the list's order;
// repeats stay.
std::vector<SocialFormat> clipFormats(const std::vector<SocialFormat>& formats);

// Every platform in case order with its formats in case order.
const std::vector<std::pair<SocialPlatform, std::vector<SocialFormat>>>& groupedFormats();

// One kind of clip output: a copy in one social size, the clip as an MP4 in
// the master's size, or a GIF loop. Kinds are compared by case and, for a
// social copy, by its format.
class ClipExportKind {
  public:
    enum class Case { social, sourceMP4, gif };

    static ClipExportKind social(SocialFormat format) { return ClipExportKind(Case::social, format); }
    static ClipExportKind sourceMP4() { return ClipExportKind(Case::sourceMP4, std::nullopt); }
    static ClipExportKind gif() { return ClipExportKind(Case::gif, std::nullopt); }

    Case kind() const { return kind_; }
    // The carried size for a social copy; none for the other kinds.
    std::optional<SocialFormat> socialFormat() const { return format_; }

    // The default request of a clip export: the source MP4 alone.
    static const std::set<ClipExportKind>& defaultKinds();

    bool operator==(const ClipExportKind&) const = default;
    auto operator<=>(const ClipExportKind&) const = default;

  private:
    ClipExportKind(Case kind, std::optional<SocialFormat> format) : kind_(kind), format_(format) {}

    Case kind_;
    std::optional<SocialFormat> format_;
};

using ClipExportKindSet = std::set<ClipExportKind>;

} // namespace quillmark
