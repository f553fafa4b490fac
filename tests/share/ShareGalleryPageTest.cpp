/*
 * Checks the gallery page built by ShareComposer::galleryHTML from a title, studio name, item
 * list, optional gate, expiry and write time, and the two escaping helpers it relies on. Visible
 * text goes through HTML entity escaping. The items, seal and expiry all land on one script line
 * starting "const SHARE = ", which dataLine cuts out for exact comparison. An open share writes
 * its items there as plain JSON. A sealed one writes only the gate's salt, iteration count and
 * encrypted list, which the test decrypts again with a gate rebuilt from the passcode.
 */
#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/Base64.h"
#include "share/ShareGalleryPage.h"
#include "share/ShareGate.h"

namespace quillmark {
namespace {

using namespace std::chrono_literals;

// A fixed write time of 1,700,000,000 seconds after the epoch keeps expiry values exact: with
// hours24 it becomes (1,700,000,000 + 86,400) × 1000 = 1,700,086,400,000 ms.
const auto writtenAt = std::chrono::system_clock::time_point{} + 1'700'000'000s;

// Returns the text from "const SHARE = " up to, but not including, the next newline; if the marker
// is absent, find gives npos and substr throws std::out_of_range, which fails the test.
std::string dataLine(const std::string& page) {
    const auto start = page.find("const SHARE = ");
    return page.substr(start, page.find('\n', start) - start);
}

// Both names are trimmed of surrounding white space, so the studio's tab and newline go, and &, <,
// >, " and ' become entities in the window title, heading and sub-line alike.
TEST(ShareGalleryPageTest, TitleAndStudioAreTrimmedAndEscapedEverywhere) {
    const std::string page = ShareComposer::galleryHTML(" <b>\"Rock\" & 'Roll'</b> ", "\tA<B>&\"C'\n", {},
                                                        nullptr, ShareExpiry::never, writtenAt);
    const std::string title = "&lt;b&gt;&quot;Rock&quot; &amp; &#39;Roll&#39;&lt;/b&gt;";
    const std::string studio = "A&lt;B&gt;&amp;&quot;C&#39;";
    EXPECT_NE(page.find("<title>" + studio + " — Private share</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1>" + title + "</h1>"), std::string::npos);
    EXPECT_NE(
        page.find("<p>Private proofs from " + studio + ". Not for publication. Not a public gallery.</p>"),
        std::string::npos);
    // No raw tag from the title survives anywhere in the page.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST(ShareGalleryPageTest, EmptyNamesFallBackToProofsAndTheStudio) {
    struct Case {
        const char* title;
        const char* studio;
        const char* windowTitle;
        const char* heading;
        const char* from;
    };
    // A whitespace-only studio makes the window title fall back to the song title and the sub-line
    // to "the studio"; a blank title as well gives "Proofs" for both window title and heading.
    const std::vector<Case> cases{
        {"Song", "Studio", "Studio", "Song", "Studio"},
        {"Song", " ", "Song", "Song", "the studio"},
        {"\n", "", "Proofs", "Proofs", "the studio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowTitle);
        const std::string page =
            ShareComposer::galleryHTML(c.title, c.studio, {}, nullptr, ShareExpiry::never, writtenAt);
        EXPECT_NE(page.find(std::string("<title>") + c.windowTitle + " — Private share</title>"),
                  std::string::npos);
        EXPECT_NE(
            page.find(std::string("<h1>") + c.heading + "</h1>\n  <p>Private proofs from " + c.from + "."),
            std::string::npos);
    }
}

TEST(ShareGalleryPageTest, AnOpenShareListsItsItemsInTheDataLine) {
    const std::vector<ShareGalleryItem> items{{"stills/a/b.jpg", "</script><b>x</b>", std::nullopt},
                                              {"stills/IMG_1-2.jpg", "IMG_1", std::nullopt}};
    const std::string page =
        ShareComposer::galleryHTML("Song", "Studio", items, nullptr, ShareExpiry::hours24, writtenAt);
    EXPECT_EQ(dataLine(page),
              "const SHARE = { seal: null, expiresAt: 1700086400000, items: "
              "[{\"caption\":\"\\u003c/script>\\u003cb>x\\u003c/b>\",\"file\":\"stills/a/b.jpg\"},"
              "{\"caption\":\"IMG_1\",\"file\":\"stills/IMG_1-2.jpg\"}] };");
    EXPECT_NE(page.find("\nconst PREFIX = \"tallowfin.gates.k4\\n\";\n"), std::string::npos);
    // The only "</script>" closes the one script block, right before the end.
    EXPECT_EQ(page.find("</script>"), page.rfind("</script>"));
    EXPECT_TRUE(page.ends_with("</script>\n</body>\n</html>"));
    // The head tells robots not to index or follow the page or its images, ahead of the title.
    EXPECT_TRUE(
        page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                         "<meta name=\"robots\" content=\"noindex, nofollow, noimageindex\">\n"
                         "<meta name=\"googlebot\" content=\"noindex, nofollow, noimageindex\">\n"
                         "<meta name=\"googlebot-image\" content=\"noindex, noimageindex\">\n<title>"));
}

TEST(ShareGalleryPageTest, ASealedShareHoldsOnlyTheSaltAndTheSealedList) {
    const auto gate = ShareGate::fresh(" Sesame42 ", 1'000);
    ASSERT_TRUE(gate);
    const std::vector<ShareGalleryItem> items{{"stills/0123.bin", "Secret caption", "image/jpeg"}};
    const std::string page =
        ShareComposer::galleryHTML("Song", "Studio", items, &*gate, ShareExpiry::never, writtenAt);
    // Once the share is sealed, neither the caption nor any part of the file name may appear in
    // clear text.
    EXPECT_EQ(page.find("Secret caption"), std::string::npos);
    EXPECT_EQ(page.find("0123"), std::string::npos);

    std::smatch match;
    const std::string line = dataLine(page);
    // With no expiry the line carries expiresAt: null and an empty items array; the whole seal
    // object is captured so it can be parsed.
    ASSERT_TRUE(std::regex_match(
        line, match, std::regex(R"(const SHARE = \{ seal: (\{.*\}), expiresAt: null, items: \[\] \};)")))
        << line;
    const auto seal = nlohmann::json::parse(match[1].str());
    EXPECT_EQ(seal.at("iterations"), 1'000);
    const auto salt = base64Decode(seal.at("salt").get<std::string>());
    ASSERT_TRUE(salt);
    // The salt survives the base64 round trip unchanged, so a viewer can derive the same key.
    EXPECT_EQ(*salt, gate->salt());
    const auto list = base64Decode(seal.at("list").get<std::string>());
    ASSERT_TRUE(list);

    // Whoever knows the passcode (trimmed, same letter case) derives the key again.
    const auto opened = ShareGate("Sesame42", *salt, 1'000).open(*list);
    ASSERT_TRUE(opened);
    EXPECT_EQ(std::string(opened->begin(), opened->end()),
              R"([{"caption":"Secret caption","file":"stills/0123.bin","type":"image/jpeg"}])");
    // Letter case matters: the lower-case passcode derives another key, and open returns nullopt
    // rather than throwing.
    EXPECT_EQ(ShareGate("sesame42", *salt, 1'000).open(*list), std::nullopt);
}

TEST(ShareGalleryPageTest, ScriptTextsAreEscapedForTheirContext) {
    const struct {
        std::string text;
        std::string literal;
    } strings[] = {
        {"plain", R"("plain")"},
        {"a\\b\"c\nd", R"("a\\b\"c\nd")"},
        {"</script><script>alert(1)</script>", R"("\u003C/script>\u003Cscript>alert(1)\u003C/script>")"},
        {"<!-- x", R"("\u003C!-- x")"},
        {"a\rb\r\n", R"("a\rb\r\n")"},
        {"a\u2028b\u2029c", R"("a\u2028b\u2029c")"},
        {"caf\u00e9 \u2027", "\"caf\u00e9 \u2027\""}, // other non-ASCII text stays as it is
    };
    for (const auto& row : strings) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ShareComposer::scriptStringLiteral(row.text), row.literal);
    }
    EXPECT_EQ(ShareComposer::scriptJSON(nlohmann::json{{"k", "a/<b"}}), "{\"k\":\"a/\\u003cb\"}");
    // scriptJSON also escapes '<', but in lower case, and replaces an invalid byte inside a JSON
    // string instead of throwing.
    EXPECT_EQ(ShareComposer::scriptJSON(nlohmann::json("bad \xFF byte")), "\"bad \xEF\xBF\xBD byte\"");
}

} // namespace
} // namespace quillmark
