#pragma once

// Turns a list of wanted font faces into a concrete font through the
// system's font configuration. The header stays free of Qt so that the
// project model can name faces without depending on the toolkit.

#include <string>
#include <vector>

class QFont;

namespace quillmark {

// One installed face as the font configuration names it: a family and one of
// its style names, for example {"Nimbus Sans", "Bold"}.
struct FontFaceName {
    std::string family;
    std::string style;

    bool operator==(const FontFaceName&) const = default;
};

// Standard weights for the system font when no wanted face is installed.
enum class FontWeight { regular, semibold, bold, heavy, black };

struct FontRequest {
    std::vector<FontFaceName> faces; // tried in order; the first installed one is taken
    double pointSize = 12.0;
    FontWeight fallbackWeight = FontWeight::regular;
    bool italic = false; // asks for an italic or oblique face of the same family

    bool operator==(const FontRequest&) const = default;
};

bool isFontFaceInstalled(const FontFaceName& face);

// The first installed face of the request at its point size, else the
// system's general font with the fallback weight. With `italic`, a face that
// is upright becomes the nearest-weight italic face of its family when the
// family has one and stays as it is otherwise. Never fails; a size that is not
// a positive number leaves the font's default size.
QFont lookUpFont(const FontRequest& request);

} // namespace quillmark
