#pragma once

// The proofs folder's "index.html" page and "README.txt".

#include "platform/foundation/HtmlEscape.h"
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::MediaExporter {

struct ProofFigure {
    std::string file; // path relative to the page
    std::string caption;

    bool operator==(const ProofFigure&) const = default;
};

// Escapes &, <, >, " and ' for HTML text and attribute values.
using quillmark::htmlEscaped;

// Percent-encodes each "/"-separated segment of a relative path, for a link.
std::string percentEncodedPath(std::string_view path);

std::string proofFigureHTML(std::string_view file, std::string_view caption);

// The page: title, studio name and the optional note line are trimmed; every
// text from the arguments is escaped; links are percent-encoded, then escaped.
std::string proofGalleryHTML(std::string_view title, std::string_view subtitle, std::string_view studio,
                             const std::vector<ProofFigure>& figures);

std::string proofReadme(std::string_view studio);

} // namespace quillmark::MediaExporter
