/*
 * Draws review proofs of stills and the helpers that size and label them. scaledImage shrinks a
 * picture before it is marked. watermarkedProof converts a copy to premultiplied ARGB and paints
 * three layers in order: the rotated mark at its centre, a dark band along the bottom, then the
 * band's text and an optional logo at the band's right. The mark text, opacity and band text come
 * from the three small helpers, which can also be called alone.
 */
#include "export/clips/WatermarkedProofs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFontMetricsF>
#include <QPainter>

#include "export/clips/MediaExporterError.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/Fitting.h"
#include "platform/draw/TextFrame.h"
#include "platform/draw/YUpSpace.h"
#include "platform/foundation/Text.h"
#include "platform/image/ImageResize.h"

namespace quillmark::MediaExporter {

namespace {

constexpr double markRotationRadians = -0.42; // clockwise in a y-up space
constexpr double minimumOpacity = 0.08;
constexpr double maximumOpacity = 0.7;

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor grey(double white, double alpha = 1.0) {
    return QColor::fromRgbF(static_cast<float>(white), static_cast<float>(white), static_cast<float>(white),
                            static_cast<float>(alpha));
}

// One line centred on the painter's origin by its glyphs' own bounds.
void drawCentredLine(QPainter& painter, const QString& text, const QFont& font, const QColor& color) {
    // The tight bounds are measured from the baseline origin, so drawing at minus their centre
    // puts the glyphs' own box, not the line's ascent and descent, on the origin.
    const QRectF bounds = QFontMetricsF(font).tightBoundingRect(text);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(-bounds.center().x(), -bounds.center().y()), text);
}

} // namespace

// Example: 4000 × 3000 with a limit of 2000 gives a ratio of 0.5 and a 2000 × 1500 image. A limit
// of zero or less still gives sides of 1, and a null image comes back unchanged.
QImage scaledImage(const QImage& image, int maxPixelSize) {
    const int longSide = std::max(image.width(), image.height());
    if (image.isNull() || maxPixelSize >= longSide)
        return image;
    const double ratio = static_cast<double>(maxPixelSize) / longSide;
    const int width = std::max(1, static_cast<int>(std::round(ratio * image.width())));
    const int height = std::max(1, static_cast<int>(std::round(ratio * image.height())));
    return image::resizedImage(image, width, height);
}

std::string proofWatermarkText(std::string_view text) {
    std::string mark = trimmed(text);
    return mark.empty() ? "PROOF" : mark;
}

// The NaN check is needed because std::clamp returns a NaN unchanged.
double proofOpacity(double opacity) {
    if (std::isnan(opacity))
        return minimumOpacity;
    return std::clamp(opacity, minimumOpacity, maximumOpacity);
}

// Example: caption "Scene 4" and mark "PROOF" give "Scene 4  ·  PROOF  ·  Not for publication".
std::string proofBandText(std::string_view markText, std::string_view caption) {
    std::vector<std::string> parts;
    if (!caption.empty())
        parts.emplace_back(caption);
    if (!markText.empty())
        parts.emplace_back(markText);
    parts.emplace_back("Not for publication");
    return joined(parts, "  ·  ");
}

QImage watermarkedProof(const QImage& image, std::string_view text, std::string_view caption,
                        const std::optional<QImage>& logo, double opacity) {
    // An unmarked copy must never pass for a proof, so a mark that cannot be drawn is a failure.
    QImage proof = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A null source converts to a null image, which is caught here.
    if (proof.isNull())
        throw MediaExporterError::cannotEncodeImage();
    draw::useUnitsOfOnePixel(proof);
    const double width = proof.width();
    const double height = proof.height();
    // Rectangles built with this space are measured up from the bottom edge, so a y of 0 is the
    // bottom of the image.
    const draw::YUpSpace space(height);
    const std::string markText = proofWatermarkText(text);
    const std::string trimmedCaption = trimmed(caption);

    QPainter painter(&proof);
    if (!painter.isActive())
        throw MediaExporterError::cannotEncodeImage();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);

    // The save and restore keep the translation, rotation and reduced opacity on the mark alone,
    // so the band and logo are drawn upright and opaque.
    painter.save();
    painter.translate(width / 2, height / 2);
    painter.rotate(-markRotationRadians * 180.0 / std::numbers::pi); // y-down: clockwise is positive
    painter.setOpacity(proofOpacity(opacity));
    // The mark is 16% of the shorter side, at least 28 px: an image 1000 × 800 gets a 128 px mark.
    const double markSize = std::max(0.16 * std::min(width, height), 28.0);
    drawCentredLine(painter, qText(markText), draw::namedFont("Helvetica", markSize, true), Qt::white);
    painter.restore();

    const double band = std::max(0.07 * height, 36.0);
    painter.fillRect(space.rect(0, 0, width, band), grey(0.04, 0.78));

    const double textSize = std::max(0.32 * band, 11.0);
    // A logo reserves three band heights at the right, and the text frame's width shrinks by that
    // amount, with 40 px as the floor.
    const double logoRoom = logo && !logo->isNull() ? 3 * band : 0;
    draw::TextFrameStyle style;
    style.font = draw::namedFont("Helvetica", textSize);
    style.color = grey(0.92);
    draw::drawTextFrame(
        painter, qText(proofBandText(markText, trimmedCaption)), style,
        space.rect(0.35 * band, 0.28 * band, std::max(width - logoRoom - 0.6 * band, 40.0), 2.2 * textSize));

    if (logo && !logo->isNull()) {
        // The box ends half a band from the right edge. aspectFitRect keeps the logo's proportions
        // inside it.
        const QRectF box = space.rect(width - 3.1 * band, 0.16 * band, 2.6 * band, 0.68 * band);
        painter.drawImage(draw::aspectFitRect(logo->size(), box), *logo);
    }
    painter.end();
    return proof;
}

} // namespace quillmark::MediaExporter
