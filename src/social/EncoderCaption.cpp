/*
 * Turns a premultiplied ARGB caption image into per-sample keep and add weights, so that blending
 * it over an NV12 picture takes one multiply-add per sample. encoderCaption clips the overlay to
 * the frame on even coordinates. It takes luma weights from each pixel and chroma weights from
 * each 2 × 2 block's summed colour. layCaption applies them to the luma plane and the interleaved
 * chroma plane. The weights must be built for the size of the pictures they are laid on, and
 * layCaption skips any that do not fit.
 */
#include "social/EncoderCaption.h"

#include <algorithm>
#include <cmath>

#include "platform/media/MovieWriter.h"

namespace quillmark::SocialComposer {

namespace {

// BT.709 in limited range: luma spans 219 steps above 16, chroma 224 around 128.
constexpr double kRed = 0.2126;
constexpr double kGreen = 0.7152;
constexpr double kBlue = 0.0722;
// Divisors for Cb and Cr (1.8556 and 1.5748): they scale blue or red minus luma to ±0.5 before the
// 224-step chroma scale.
constexpr double kBlueDifference = 2 * (1 - kBlue);
constexpr double kRedDifference = 2 * (1 - kRed);

// Also serves as the 2 × 2 accumulator, where each field can reach 4 × 255 = 1020.
struct Premultiplied {
    int alpha = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Pixels outside the image read as fully transparent, so the parts of the even-aligned rectangle
// that stick out past the overlay leave the frame as it is.
Premultiplied pixelAt(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return {};
    const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    return {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
}

} // namespace

EncoderCaption encoderCaption(const CaptionOverlay& overlay, int frameWidth, int frameHeight) {
    EncoderCaption caption;
    if (overlay.image.isNull())
        return caption;
    // pixelAt reads raw 32-bit words as premultiplied colour, so any other format is converted
    // first.
    const QImage image = overlay.image.format() == QImage::Format_ARGB32_Premultiplied
                             ? overlay.image
                             : overlay.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Left and top round down to even, right and bottom round up to even, then clip to the frame,
    // so only whole chroma blocks are covered; e.g. an overlay at x = 3 and 10 wide spans 2 to 14.
    const int left = std::max(0, overlay.origin.x()) & ~1;
    const int top = std::max(0, overlay.origin.y()) & ~1;
    const int right = std::min(frameWidth & ~1, (overlay.origin.x() + image.width() + 1) & ~1);
    const int bottom = std::min(frameHeight & ~1, (overlay.origin.y() + image.height() + 1) & ~1);
    // An overlay wholly off the frame gives width 0, which layCaption treats as nothing to lay.
    if (right <= left || bottom <= top)
        return caption;
    caption.x = left;
    caption.y = top;
    caption.width = right - left;
    caption.height = bottom - top;
    const auto lumaCount = static_cast<std::size_t>(caption.width) * caption.height;
    caption.lumaKeep.resize(lumaCount);
    caption.lumaAdd.resize(lumaCount);
    caption.chromaKeep.resize(lumaCount / 4);
    caption.blueAdd.resize(lumaCount / 4);
    caption.redAdd.resize(lumaCount / 4);

    for (int by = 0; by < caption.height / 2; ++by) {
        for (int bx = 0; bx < caption.width / 2; ++bx) {
            Premultiplied sum;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int fx = left + bx * 2 + dx;
                    const int fy = top + by * 2 + dy;
                    const Premultiplied p = pixelAt(image, fx - overlay.origin.x(), fy - overlay.origin.y());
                    const auto index = static_cast<std::size_t>(by * 2 + dy) * caption.width + bx * 2 + dx;
                    // Premultiplied colour already carries alpha, so the add needs no extra alpha
                    // factor; e.g. opaque white gives keep 0 and add 16 × 255 + 219 × 255 = 235 ×
                    // 255, so the sample becomes 235.
                    caption.lumaKeep[index] = static_cast<std::uint16_t>(255 - p.alpha);
                    caption.lumaAdd[index] = static_cast<std::uint16_t>(std::lround(
                        16.0 * p.alpha + 219.0 * (kRed * p.red + kGreen * p.green + kBlue * p.blue)));
                    sum.alpha += p.alpha;
                    sum.red += p.red;
                    sum.green += p.green;
                    sum.blue += p.blue;
                }
            }
            // Chroma works on the four summed pixels, so its denominator is 4 × 255 = 1020. Keep
            // is 1020 minus the summed alpha. The adds are the alpha-weighted colour differences
            // on the 224 scale, plus 128 times the summed alpha.
            const auto block = static_cast<std::size_t>(by) * (caption.width / 2) + bx;
            const double luma = kRed * sum.red + kGreen * sum.green + kBlue * sum.blue;
            caption.chromaKeep[block] = static_cast<std::uint16_t>(1020 - sum.alpha);
            caption.blueAdd[block] = static_cast<std::int32_t>(
                std::lround(128.0 * sum.alpha + 224.0 * (sum.blue - luma) / kBlueDifference));
            caption.redAdd[block] = static_cast<std::int32_t>(
                std::lround(128.0 * sum.alpha + 224.0 * (sum.red - luma) / kRedDifference));
        }
    }
    return caption;
}

void layCaption(media::PictureBuffer& picture, const EncoderCaption& caption) {
    // Skips an empty caption and one that would run past the picture, which happens when it was
    // built for another frame size.
    if (caption.width <= 0 || caption.x + caption.width > picture.width() ||
        caption.y + caption.height > picture.height())
        return;
    for (int y = 0; y < caption.height; ++y) {
        std::uint8_t* row =
            picture.luma() + static_cast<std::ptrdiff_t>(caption.y + y) * picture.lumaStride() + caption.x;
        const std::size_t start = static_cast<std::size_t>(y) * caption.width;
        const std::uint16_t* keep = caption.lumaKeep.data() + start;
        const std::uint16_t* add = caption.lumaAdd.data() + start;
        for (int x = 0; x < caption.width; ++x)
            row[x] = static_cast<std::uint8_t>((row[x] * keep[x] + add[x] + 127) / 255);
    }
    const int blocks = caption.width / 2;
    for (int by = 0; by < caption.height / 2; ++by) {
        // NV12 keeps Cb and Cr interleaved at half height, so block row by is chroma row y/2 + by,
        // and block bx's pair starts at byte x + 2 × bx; an even x keeps each pair aligned.
        std::uint8_t* row = picture.chroma() +
                            static_cast<std::ptrdiff_t>(caption.y / 2 + by) * picture.chromaStride() +
                            caption.x;
        const std::size_t start = static_cast<std::size_t>(by) * blocks;
        for (int bx = 0; bx < blocks; ++bx) {
            const int keep = caption.chromaKeep[start + bx];
            const auto mixed = [&](std::uint8_t in, std::int32_t add) {
                // The adds are signed, so the result is clamped; the +510 rounds the division by
                // 1020.
                return static_cast<std::uint8_t>(std::clamp((in * keep + add + 510) / 1020, 0, 255));
            };
            row[bx * 2] = mixed(row[bx * 2], caption.blueAdd[start + bx]);
            row[bx * 2 + 1] = mixed(row[bx * 2 + 1], caption.redAdd[start + bx]);
        }
    }
}

} // namespace quillmark::SocialComposer
