#pragma once

// The studio's symbols as vector outlines in a 16 × 16 box, drawn by one
// table so every view shows the same marks in the palette's colours.
// Later views add their symbols to the table.

#include <string_view>

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace quillmark {

enum class SymbolStroke { line, fill };

struct StudioSymbol {
    QPainterPath path; // in a 16 × 16 box
    SymbolStroke stroke = SymbolStroke::line;
};

// The symbol under its name ("plus", "minus", "chevron.down", "checkmark",
// "sun.max", "moon", "circle.fill", "circle", "xmark", "square.and.arrow.up",
// "folder", "photo", "play.fill", "pause.fill", "stop.fill",
// "speaker.slash.fill", "speaker.wave.1.fill", "speaker.wave.2.fill",
// "magnifyingglass"); an
// unknown name gives an empty path.
const StudioSymbol& studioSymbol(std::string_view name);
bool hasStudioSymbol(std::string_view name);

// Draws the named symbol centred in `box`, scaled to its shorter side;
// `weight` is the line width at a 16-pt size.
void drawStudioSymbol(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color,
                      double weight = 1.6);

} // namespace quillmark
