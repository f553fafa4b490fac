/*
 * Checks the proof gallery page and the proof README as exact text. The page is compared whole, so
 * any change to markup, spacing or order shows up here: every text is trimmed and HTML-escaped,
 * every image link is percent-encoded, and blank texts fall back to fixed wording. The two
 * constants hold the parts of the page that stay the same between calls, and the expected pages
 * are built by joining them with the parts that vary.
 */
#include "export/clips/ProofGallery.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

using namespace MediaExporter;

// Fixed start of every page, up to the viewport tag. The title comes after it, so the tests splice
// the title between this and pageStyle.
const char* const pageHead = "<!DOCTYPE html>\n"
                             "<html lang=\"en\">\n"
                             "<head>\n"
                             "<meta charset=\"utf-8\">\n"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";

// Everything from the robots tags to the opening header. It is shared by every page and comes
// straight after the title.
const char* const pageStyle = "<meta name=\"robots\" content=\"noindex, nofollow, noimageindex\">\n"
                              "<meta name=\"googlebot\" content=\"noindex, nofollow, noimageindex\">\n"
                              "<meta name=\"googlebot-image\" content=\"noindex, noimageindex\">\n"
                              "<style>\n"
                              "  body { margin: 0; background: #111; color: #ece8e1; font: 14px/1.45 "
                              "-apple-system, BlinkMacSystemFont, "
                              "sans-serif; }\n"
                              "  header { padding: 28px 24px 4px; }\n"
                              "  h1 { font-size: 22px; font-weight: 600; margin: 0 0 8px; }\n"
                              "  p { color: #9a958c; margin: 0 0 8px; max-width: 42em; }\n"
                              "  .grid { display: grid; grid-template-columns: repeat(auto-fill, "
                              "minmax(240px, 1fr)); gap: 16px; padding: "
                              "24px; }\n"
                              "  figure { margin: 0; }\n"
                              "  img { width: 100%; height: auto; display: block; background: #000; }\n"
                              "  figcaption { margin-top: 8px; color: #9a958c; font-size: 12px; }\n"
                              "</style>\n"
                              "</head>\n"
                              "<body>\n"
                              "<header>\n";

// The title and figures carry the characters HTML treats specially (&, <, >, quotes, apostrophe)
// plus leading and trailing whitespace, so one page covers trimming, escaping and link encoding
// together.
TEST(ProofGallery, PageEscapesEveryTextAndEncodesEveryLink) {
    // The second text appears as its own paragraph under the header, and the third names the
    // studio in the title and the "Proofs from" line. Each pair is a file path and a caption.
    const std::string page = proofGalleryHTML(
        "  Nova & The Tide — Glass \"Hours\"\n", " <lumen.example> ", " Lumen's <Works> ",
        {{"proof-01 a&b.jpg", "00:12.500  Sharp & \"bright\""}, {"sub dir/#2?.jpg", "x < y"}});
    // Links encode space as %20, & as %26, # as %23 and ? as %3F but keep '/' so subfolders still
    // resolve. Captions keep their inner double space and go escaped into both alt and figcaption.
    // The apostrophe becomes &#39;, and the page ends with "</html>" and no newline.
    EXPECT_EQ(page,
              std::string(pageHead) + "<title>Lumen&#39;s &lt;Works&gt; — Proofs</title>\n" + pageStyle +
                  "  <h1>Nova &amp; The Tide — Glass &quot;Hours&quot;</h1>\n"
                  "  <p>Proofs from Lumen&#39;s &lt;Works&gt;. Not for publication.</p>\n"
                  "  <p>Drop this folder on your Drive or Dropbox and share the folder link. Files stay on "
                  "your account.</p>\n"
                  "  <p>&lt;lumen.example&gt;</p>\n"
                  "</header>\n"
                  "<main class=\"grid\">\n"
                  "<figure>\n"
                  "  <a href=\"proof-01%20a%26b.jpg\"><img src=\"proof-01%20a%26b.jpg\" alt=\"00:12.500  "
                  "Sharp &amp; &quot;bright&quot;\"></a>\n"
                  "  <figcaption>00:12.500  Sharp &amp; &quot;bright&quot;</figcaption>\n"
                  "</figure>\n"
                  "<figure>\n"
                  "  <a href=\"sub%20dir/%232%3F.jpg\"><img src=\"sub%20dir/%232%3F.jpg\" alt=\"x &lt; "
                  "y\"></a>\n"
                  "  <figcaption>x &lt; y</figcaption>\n"
                  "</figure>\n"
                  "</main>\n"
                  "</body>\n"
                  "</html>");
}

// With a blank studio the title uses the song title instead, and the "Proofs from" line says "the
// studio".
TEST(ProofGallery, EmptyTextsFallBack) {
    const std::string page = proofGalleryHTML("Glass Hours", "", "  ", {});
    EXPECT_NE(page.find("<title>Glass Hours — Proofs</title>"), std::string::npos);
    EXPECT_NE(page.find("  <p>Proofs from the studio. Not for publication.</p>\n"), std::string::npos);
    // A blank second text still leaves its two-space line, and no figures leave one empty line
    // inside main.
    EXPECT_NE(page.find("account.</p>\n  \n</header>\n<main class=\"grid\">\n\n</main>\n"),
              std::string::npos);
    EXPECT_TRUE(page.ends_with("</html>"));

    // A blank title and blank studio give an empty title before " — Proofs", while the h1 falls
    // back to "Proofs".
    const std::string untitled = proofGalleryHTML(" ", "", "", {});
    EXPECT_NE(untitled.find("<title> — Proofs</title>"), std::string::npos);
    EXPECT_NE(untitled.find("  <h1>Proofs</h1>\n"), std::string::npos);
}

// The studio is trimmed of its leading space and trailing newline before it goes into the "From"
// line. Unlike the page, the README ends without a newline.
TEST(ProofGallery, ReadmeNamesTheStudio) {
    EXPECT_EQ(
        proofReadme(" Lumen Works\n"),
        "PROOFS\nFrom Lumen Works. Not for publication.\n\nThese JPEGs are watermarked for review before "
        "payment.\nThe paid stills in the rest of the pack are clean.\n\nDrop this whole folder on Google "
        "Drive or Dropbox and share the folder link.\nOpen index.html after upload if you want a simple "
        "gallery page.");
    // An empty studio falls back to "the studio", the same wording the gallery page uses.
    EXPECT_TRUE(proofReadme("").starts_with("PROOFS\nFrom the studio. Not for publication."));
}

} // namespace
} // namespace quillmark
