/*
 * Tests turning dropped text and bytes into a local file path. Plain paths are normalised, file
 * URLs are read from the text as written with escapes decoded, and other schemes or plain words
 * give nothing. Byte data is decoded as UTF-8 or UTF-16 and has trailing zeros trimmed before the
 * same text rules apply. droppedItemURL handles each kind of drop item: nothing, a QUrl, bytes or
 * a string.
 */
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/drops/DroppedURLText.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(DroppedURLTextTest, TextFormsGiveTheFileTheyName) {
    struct Case {
        std::string text;
        std::optional<fs::path> expected;
    };
    // Surrounding whitespace is trimmed, the scheme's case is ignored, and "file:tmp/clip.mov"
    // becomes the absolute /tmp/clip.mov.
    const std::vector<Case> cases{
        {"/tmp/a.mp4", fs::path("/tmp/a.mp4")},
        {"  /tmp/./x/../a.mp4\n", fs::path("/tmp/a.mp4")},
        {"file:///tmp/song.mp3", fs::path("/tmp/song.mp3")},
        {"FILE:///tmp/song.mp3", fs::path("/tmp/song.mp3")},
        // A parsed fragment would cut the path short: the text is read as it stands.
        {"file:///tmp/a#b.mp3", fs::path("/tmp/a#b.mp3")},
        {"file://localhost/Users/x/My%20Song.mp3", fs::path("/Users/x/My Song.mp3")},
        // Not valid as a URL (a blank), still a file text.
        {"file:///tmp/My Song.mp3", fs::path("/tmp/My Song.mp3")},
        {"file:tmp/clip.mov", fs::path("/tmp/clip.mov")},
        {"\t\n", std::nullopt},
        {"https://example.com/a.mp4", std::nullopt},
        {"just words", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileURLFromText(c.text), c.expected) << c.text;
}

TEST(DroppedURLTextTest, FileURLTextTakesPrefixesAndEscapesOff) {
    // %2F decodes to a slash and the localhost host is removed.
    EXPECT_EQ(fileURLFromFileURLText("file://localhost/a%2Fb/c.wav"), fs::path("/a/b/c.wav"));
    // Extra leading slashes collapse to one.
    EXPECT_EQ(fileURLFromFileURLText("file:////srv/x.mp4"), fs::path("/srv/x.mp4"));
    EXPECT_EQ(fileURLFromFileURLText("file:x.mp4"), fs::path("/x.mp4"));
    // A "#" is where reading the text as a URL loses part of the path, so this reports false; an
    // ordinary path reports true.
    EXPECT_FALSE(fileURLKeepsPath(QUrl("file:///tmp/a#b.mp3"), "file:///tmp/a#b.mp3"));
    EXPECT_TRUE(fileURLKeepsPath(QUrl("file:///tmp/a.mp3"), "file:///tmp/a.mp3"));
}

TEST(DroppedURLTextTest, BytesAreReadAsTextFirst) {
    // A trailing zero byte is trimmed before the text is read.
    auto withZero = bytes("/tmp/drop.mp4");
    withZero.push_back(0);
    EXPECT_EQ(fileURLFromData(withZero), fs::path("/tmp/drop.mp4"));
    EXPECT_EQ(fileURLFromData(bytes("file:///tmp/x%20y.wav\r\n")), fs::path("/tmp/x y.wav"));

    // UTF-16 with its byte order mark.
    const std::u16string wide = u"\uFEFF/tmp/wide.mov";
    std::vector<std::uint8_t> utf16;
    // Lays each unit out high byte first, giving big-endian bytes after the byte order mark.
    for (const char16_t unit : wide) {
        utf16.push_back(static_cast<std::uint8_t>(unit >> 8));
        utf16.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    }
    EXPECT_EQ(fileURLFromData(utf16), fs::path("/tmp/wide.mov"));

    // UTF-8 that names no file is not tried as URL bytes.
    EXPECT_EQ(fileURLFromData(bytes("hello there")), std::nullopt);
    // Empty data gives nothing.
    EXPECT_EQ(fileURLFromData({}), std::nullopt);
}

// Lays each code unit out in the chosen byte order; no byte order mark is added unless the text
// holds one.
std::vector<std::uint8_t> utf16(const std::u16string& text, bool bigEndian) {
    std::vector<std::uint8_t> out;
    for (const char16_t unit : text) {
        const auto high = static_cast<std::uint8_t>(unit >> 8);
        const auto low = static_cast<std::uint8_t>(unit & 0xFF);
        out.insert(out.end(), bigEndian ? std::initializer_list<std::uint8_t>{high, low}
                                        : std::initializer_list<std::uint8_t>{low, high});
    }
    return out;
}

// Appends raw bytes, used here to add trailing zeros after encoded text.
std::vector<std::uint8_t> plus(std::vector<std::uint8_t> data, std::initializer_list<std::uint8_t> tail) {
    data.insert(data.end(), tail);
    return data;
}

// The trailing-zero rule never takes half of a UTF-16 code unit.
TEST(DroppedURLTextTest, Utf16KeepsItsLastCodeUnit) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::optional<fs::path> expected;
    };
    const auto little = utf16(u"\uFEFF/tmp/x/y.mp3", false);
    // A little-endian ASCII character ends in a zero high byte, and these cases check that this
    // byte is not trimmed as a trailing zero. Dropping the final byte leaves an odd count, which
    // gives nothing.
    const Case cases[] = {
        {"little-endian, last character ASCII", little, fs::path("/tmp/x/y.mp3")},
        {"little-endian with a zero code unit after it", plus(little, {0, 0}), fs::path("/tmp/x/y.mp3")},
        {"little-endian without a byte order mark", utf16(u"/tmp/\u00E9/y.mp3", false),
         fs::path("/tmp/\u00E9/y.mp3")},
        {"big-endian with one zero byte after it", plus(utf16(u"\uFEFF/tmp/y.mp3", true), {0}),
         fs::path("/tmp/y.mp3")},
        {"little-endian with one zero byte after it", plus(little, {0}), fs::path("/tmp/x/y.mp3")},
        {"odd length", std::vector<std::uint8_t>(little.begin(), little.end() - 1), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileURLFromData(c.data), c.expected) << c.name;
}

TEST(DroppedURLTextTest, ItemsOfEachKind) {
    // An empty item gives nothing; bytes and strings go through the same text rules as above.
    EXPECT_EQ(droppedItemURL(DroppedItem{}), std::nullopt);
    EXPECT_EQ(droppedItemURL(QUrl::fromLocalFile("/tmp/a/../b.mp4")), fs::path("/tmp/b.mp4"));
    EXPECT_EQ(droppedItemURL(QUrl("https://example.com/b.mp4")), std::nullopt);
    EXPECT_EQ(droppedItemURL(bytes("/tmp/c.wav")), fs::path("/tmp/c.wav"));
    EXPECT_EQ(droppedItemURL(std::string("file:///tmp/d.m4a")), fs::path("/tmp/d.m4a"));
}

} // namespace
} // namespace quillmark
