/*
 * Resolves a font request against the installed fonts. The first requested family-and-style pair
 * that the font database lists is taken, optionally switched to a slanted style of the same
 * family, and then sized. If none is listed, the system's general font is shaped by the fallback
 * weight and the italic flag instead. Slant is tested by building the face and reading its style.
 */
#include "platform/draw/CaptionFontLookup.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace quillmark {

namespace {

QString toQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont::Weight qtWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::regular:
        return QFont::Normal;
    case FontWeight::semibold:
        return QFont::DemiBold;
    case FontWeight::bold:
        return QFont::Bold;
    case FontWeight::heavy:
        return QFont::ExtraBold;
    case FontWeight::black:
        return QFont::Black;
    }
    // Reached only for a value outside the listed enumerators, which falls back to normal weight.
    return QFont::Normal;
}

bool isSlanted(const QString& family, const QString& style) {
    // The size 12 only serves to build a face to inspect; slant does not depend on it.
    return QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal;
}

// The italic or oblique style of `family` whose weight is nearest to that of
// `style` (the first such style on a tie), or an empty text when there is none.
QString nearestSlantedStyle(const QString& family, const QString& style) {
    const int wanted = QFontDatabase::weight(family, style);
    QString best;
    // Starting at the largest int lets the first slanted style win, and the strict comparison
    // keeps the earlier style when distances are equal.
    int bestDistance = std::numeric_limits<int>::max();
    for (const QString& candidate : QFontDatabase::styles(family)) {
        if (!isSlanted(family, candidate))
            continue;
        const int distance = std::abs(QFontDatabase::weight(family, candidate) - wanted);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

bool isFontFaceInstalled(const FontFaceName& face) {
    const QString family = toQString(face.family);
    // A face counts only when its exact style name is listed for the family.
    return QFontDatabase::hasFamily(family) && QFontDatabase::styles(family).contains(toQString(face.style));
}

QFont lookUpFont(const FontRequest& request) {
    // NaN, infinities, zero and negative sizes are never applied; the font then keeps the size the
    // database gave it.
    const bool usableSize = std::isfinite(request.pointSize) && request.pointSize > 0.0;
    for (const FontFaceName& face : request.faces) {
        if (!isFontFaceInstalled(face))
            continue;
        const QString family = toQString(face.family);
        QString style = toQString(face.style);
        if (request.italic && !isSlanted(family, style)) {
            const QString slanted = nearestSlantedStyle(family, style);
            if (!slanted.isEmpty())
                style = slanted;
        }
        QFont font = QFontDatabase::font(family, style, 12);
        if (usableSize)
            font.setPointSizeF(request.pointSize);
        return font;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (usableSize)
        font.setPointSizeF(request.pointSize);
    // Weight and italic are forced only on the fallback font; a found face keeps the weight its
    // style implies.
    font.setWeight(qtWeight(request.fallbackWeight));
    font.setItalic(request.italic);
    return font;
}

} // namespace quillmark
