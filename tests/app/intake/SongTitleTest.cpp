/*
 * Checks how cleanSongTitle turns a media file name into an artist and a title, how applyTitle
 * copies that split into a project, and how addExtraClips skips clip grants the project already
 * holds. The table tests run every row under SCOPED_TRACE, so a failing row reports its file name.
 */
#include <gtest/gtest.h>

#include "app/intake/ExtraClips.h"
#include "app/intake/SongTitle.h"

namespace quillmark {
namespace {

// One table row: the file name fed in and the artist and title expected back. An empty artist
// means the name carried no " - " split.
struct TitleCase {
    const char* fileName;
    const char* artist;
    const char* title;
};

TEST(SongTitleTest, CleansFileNamesIntoArtistAndTitle) {
    // Leading track numbers ("01. ", "12 ") and tags such as [4K], #live, @label, (Official Video)
    // and (1080p) are dropped. Only the first " - " splits: "A - B - C" gives artist "A" and title
    // "B - C". "notes.txt" keeps its ending while the media endings are removed, and "!!!" stays
    // "!!!" rather than being emptied.
    const TitleCase cases[] = {
        {"01. Artist - Song Title [4K] #live.MOV", "Artist", "Song Title"},
        {"12 Track.mp3", "", "Track"},
        {"!!!.wav", "", "!!!"},
        {"A - B - C.flac", "A", "B - C"},
        {"03 - Other - Title (Official Video).mp4", "Other", "Title"},
        {"Band - Tune (Lyric Video) @label #tag.webm", "Band", "Tune"},
        {"Solo .m4a", "", "Solo"},
        {"notes.txt", "", "notes.txt"},
        {"Café - Été (1080p).mkv", "Café", "Été"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(cleanSongTitle(c.fileName), (TitlePair{c.artist, c.title}));
    }
}

TEST(SongTitleTest, EndTrimKeepsAClosingBracketOpenedInTheTitle) {
    // Trailing punctuation is trimmed, but a closing bracket survives when its opener sits in the
    // title. "Tune)" loses it because the only "(" belongs to the artist. In "(Live]" the kinds
    // differ, so "]" goes. A title that is wholly bracketed, "(Live)", comes back as "Live".
    const TitleCase cases[] = {
        {"Band - Tune (Live).mp3", "Band", "Tune (Live)"},
        {"Tune [Remix].wav", "", "Tune [Remix]"},
        {"Band - Tune (Live)!!.mp3", "Band", "Tune (Live)"},
        {"Band - Tune (Live (Acoustic)).mp3", "Band", "Tune (Live (Acoustic))"},
        {"Band - Tune {B-side}.mp3", "Band", "Tune {B-side}"},
        {"Band - Tune).mp3", "Band", "Tune"},
        {"Band (UK) - Tune).mp3", "Band (UK)", "Tune"}, // its opening bracket is the artist's
        {"Band - Tune (Live].mp3", "Band", "Tune (Live"},
        {"(Live).mp3", "", "Live"},
        {"Band - Tune (Live).....mp3", "Band", "Tune (Live)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(cleanSongTitle(c.fileName), (TitlePair{c.artist, c.title}));
    }
}

// With no " - " in the name, the one title fills both artist and song. A single-space artist
// counts as filled, so only the empty song is set.
TEST(SongTitleTest, FillsOnlyEmptyFields) {
    QuillmarkProject empty;
    applyTitle(empty, "/music/Just A Title.mp3");
    EXPECT_EQ(empty.artist, "Just A Title");
    EXPECT_EQ(empty.song, "Just A Title");

    QuillmarkProject named;
    named.artist = " ";
    applyTitle(named, "/music/Band - Tune.mp3");
    EXPECT_EQ(named.artist, " ");
    EXPECT_EQ(named.song, "Tune");
}

// "a-again.mov" carries the same grant bytes as "a.mov" and is skipped within the first call;
// "b.mov" is skipped again in the second call. Names stay in step with the grants and keep only
// the last path component.
TEST(SongTitleTest, ExtraClipsSkipGrantsAlreadyHeld) {
    QuillmarkProject project;
    addExtraClips(project, {{"/clips/a.mov", {1, 2}}, {"/clips/b.mov", {3}}, {"/clips/a-again.mov", {1, 2}}});
    addExtraClips(project, {{"/clips/b.mov", {3}}});
    EXPECT_EQ(project.extraClipBookmarks, (std::vector<std::vector<std::uint8_t>>{{1, 2}, {3}}));
    EXPECT_EQ(project.extraClipNames, (std::vector<std::string>{"a.mov", "b.mov"}));
}

} // namespace
} // namespace quillmark
