#pragma once

// "contact-sheet.pdf": the pack's stills as small pictures, twelve to a US
// Letter page, each with a one-line label, under a band in the studio's
// accent colour with the studio name, its logo and the project title.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QImage>

#include "model/QuillmarkProject.h"
#include "model/StudioProfile.h"

namespace quillmark {

struct ContactImage {
    std::filesystem::path url;
    std::string label;

    bool operator==(const ContactImage&) const = default;
};

namespace MediaExporter {

// Cell i of a page (0...11) as (x, y, width, height) in points from the page's lower-left corner.
struct SheetRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const SheetRect&) const = default;
};
SheetRect contactCellRect(int indexOnPage);

// "#RRGGBB" with any number of "#" at either end, any case; anything else
// gives the default accent (0.345, 0.651, 1.0).
QColor accentColor(std::string_view hex);

// Writes the sheet: pictures in list order, a missing or unreadable picture
// leaving its cell empty but labelled. Without items the document has one
// page with the heading alone. Throws MediaExporterError::cannotCreatePDF
// when the document cannot be made or written.
void writeContactSheet(const std::vector<ContactImage>& items, const std::filesystem::path& destination,
                       const QuillmarkProject& project, const StudioProfile& studio);

} // namespace MediaExporter
} // namespace quillmark
