#pragma once

// Watermarked review copies of stills: a large diagonal mark and a caption
// band with the studio logo, on a copy reduced for sending.

#include <optional>
#include <string>
#include <string_view>

#include <QImage>

namespace quillmark::MediaExporter {

// The image with its longer side reduced to `maxPixelSize` (sides rounded,
// at least 1); the image itself when it is not larger.
QImage scaledImage(const QImage& image, int maxPixelSize);

// The mark text: trimmed, or "PROOF" when nothing is left.
std::string proofWatermarkText(std::string_view text);

// The clamp of the mark's opacity: 0.08...0.7, a value that is not a number counting as 0.08.
double proofOpacity(double opacity);

// A copy of the image, same size, with the mark drawn once across its centre
// at the clamped opacity and the band along its bottom edge holding the
// caption, the mark text and "Not for publication", and the logo at its right.
// Throws MediaExporterError::cannotEncodeImage when the mark cannot be drawn
// (an empty image, or no surface to draw on).
QImage watermarkedProof(const QImage& image, std::string_view text, std::string_view caption,
                        const std::optional<QImage>& logo, double opacity);

// The band's text: the non-empty ones of caption and mark text, then
// "Not for publication", joined by "  ·  ".
std::string proofBandText(std::string_view markText, std::string_view caption);

} // namespace quillmark::MediaExporter
