/*
 * Produces the text files of a proofs folder. proofGalleryHTML builds one self-contained page with
 * inline styles and robots meta tags asking not to be indexed. The page has one figure per
 * ProofFigure, each made by proofFigureHTML from a link that is percent-encoded by
 * percentEncodedPath and then HTML-escaped. proofReadme writes the plain-text note. Both fall back
 * to "the studio" when the trimmed studio name is empty.
 */
#include "export/clips/ProofGallery.h"

#include <QByteArray>
#include <QUrl>

#include "platform/foundation/Text.h"

namespace quillmark::MediaExporter {

// Encodes segment by segment so the slashes stay as separators. For example, "Set A/still 1.jpg"
// becomes "Set%20A/still%201.jpg".
std::string percentEncodedPath(std::string_view path) {
    std::string encoded;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        encoded +=
            QUrl::toPercentEncoding(QString::fromUtf8(segment.data(), static_cast<qsizetype>(segment.size())))
                .toStdString();
        if (slash == std::string_view::npos)
            break;
        encoded += '/';
        // The next segment starts just past this slash.
        start = slash + 1;
    }
    return encoded;
}

std::string proofFigureHTML(std::string_view file, std::string_view caption) {
    // Escaping comes after encoding, so whatever the encoder leaves is made safe for the
    // attribute. The same link serves as both href and img src.
    const std::string link = htmlEscaped(percentEncodedPath(file));
    const std::string text = htmlEscaped(caption);
    return "<figure>\n  <a href=\"" + link + "\"><img src=\"" + link + "\" alt=\"" + text +
           "\"></a>\n  <figcaption>" + text + "</figcaption>\n</figure>";
}

std::string proofGalleryHTML(std::string_view title, std::string_view subtitle, std::string_view studio,
                             const std::vector<ProofFigure>& figures) {
    const std::string trimmedTitle = trimmed(title);
    const std::string trimmedStudio = trimmed(studio);
    const std::string note = trimmed(subtitle);
    // The browser title prefers the studio name, while the heading prefers the title. For title
    // "Spring Set" and no studio, the page title is "Spring Set — Proofs" and the heading is
    // "Spring Set". If both are empty, the page title is " — Proofs" and the heading is "Proofs".
    const std::string pageTitle = trimmedStudio.empty() ? trimmedTitle : trimmedStudio;
    const std::string heading = trimmedTitle.empty() ? "Proofs" : trimmedTitle;
    const std::string from = trimmedStudio.empty() ? "the studio" : trimmedStudio;
    // With no note, the header still gets a line of two spaces in place of the paragraph.
    const std::string noteLine = note.empty() ? std::string() : "<p>" + htmlEscaped(note) + "</p>";

    std::vector<std::string> figureTexts;
    figureTexts.reserve(figures.size());
    // Figures keep the order of the list given.
    for (const ProofFigure& figure : figures)
        figureTexts.push_back(proofFigureHTML(figure.file, figure.caption));

    const std::vector<std::string> lines = {
        "<!DOCTYPE html>",
        "<html lang=\"en\">",
        "<head>",
        "<meta charset=\"utf-8\">",
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
        "<title>" + htmlEscaped(pageTitle) + " — Proofs</title>",
        "<meta name=\"robots\" content=\"noindex, nofollow, noimageindex\">",
        "<meta name=\"googlebot\" content=\"noindex, nofollow, noimageindex\">",
        "<meta name=\"googlebot-image\" content=\"noindex, noimageindex\">",
        "<style>",
        "  body { margin: 0; background: #111; color: #ece8e1; font: 14px/1.45 -apple-system, "
        "BlinkMacSystemFont, sans-serif; }",
        "  header { padding: 28px 24px 4px; }",
        "  h1 { font-size: 22px; font-weight: 600; margin: 0 0 8px; }",
        "  p { color: #9a958c; margin: 0 0 8px; max-width: 42em; }",
        "  .grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(240px, 1fr)); gap: 16px; "
        "padding: 24px; }",
        "  figure { margin: 0; }",
        "  img { width: 100%; height: auto; display: block; background: #000; }",
        "  figcaption { margin-top: 8px; color: #9a958c; font-size: 12px; }",
        "</style>",
        "</head>",
        "<body>",
        "<header>",
        "  <h1>" + htmlEscaped(heading) + "</h1>",
        "  <p>Proofs from " + htmlEscaped(from) + ". Not for publication.</p>",
        "  <p>Drop this folder on your Drive or Dropbox and share the folder link. Files stay on your "
        "account.</p>",
        "  " + noteLine,
        "</header>",
        "<main class=\"grid\">",
        joined(figureTexts, "\n"),
        "</main>",
        "</body>",
        "</html>",
    };
    // The lines are joined with newlines in the order listed above.
    return joined(lines, "\n");
}

std::string proofReadme(std::string_view studio) {
    const std::string name = trimmed(studio);
    // The studio fallback matches the one the gallery page uses.
    return "PROOFS\nFrom " + (name.empty() ? std::string("the studio") : name) +
           ". Not for publication.\n\nThese JPEGs are watermarked for review before payment.\nThe paid "
           "stills in "
           "the rest of the pack are clean.\n\nDrop this whole folder on Google Drive or Dropbox and share "
           "the folder link.\nOpen index.html after upload if you want a simple gallery page.";
}

} // namespace quillmark::MediaExporter
