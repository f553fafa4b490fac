/*
 * Makes the three studio faces from different base fonts, all sized and weighted by one helper in
 * whole pixels.
 */
#include "ui/kit/StudioFont.h"

#include <cmath>

#include <QApplication>
#include <QFontDatabase>

namespace quillmark {
namespace {

QFont sized(QFont font, double points, QFont::Weight weight, double kerning) {
    // The size is set in pixels so that it follows the layouts' device-independent units. For
    // example, 10.5 rounds to 11 and anything below 0.5 clamps to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
    font.setWeight(weight);
    // Zero spacing leaves the font's own letter spacing as it is.
    if (kerning != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, kerning);
    return font;
}

} // namespace

QFont studioFont(double points, QFont::Weight weight, double kerning) {
    return sized(QApplication::font(), points, weight, kerning);
}

QFont studioSerifFont(double points, QFont::Weight weight, double kerning) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStyleHint(QFont::Serif);
    return sized(font, points, weight, kerning);
}

QFont studioMonoFont(double points, QFont::Weight weight) {
    // The monospaced face never gets extra spacing.
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), points, weight, 0);
}

} // namespace quillmark
