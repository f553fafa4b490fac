/*
 * Turns one decoded picture into an upright BGRA image no larger than a given limit.
 * convertPicture sizes the result in the picture's stored orientation and sets up a scaler for
 * that size. It then points the scaler at the colour matrix and range the picture uses, scales,
 * and rotates. sizeForScaler and scaleToBgra work as a pair: rows are first written at a padded
 * stride into an oversized buffer, then closed up into tight rows.
 */
#include "platform/media/PictureConversion.h"

#include <cstring>

#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaError.h"

namespace quillmark::media {

namespace {

// YUV to RGB with the matrix and range the picture says it uses (BT.709
// for HD pictures that say nothing).
void applyColourDetails(SwsContext* scaler, const AVFrame* frame) {
    int space = frame->colorspace;
    if (space == AVCOL_SPC_UNSPECIFIED || space == AVCOL_SPC_RESERVED)
        space = frame->height > 576 ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
    const int fullRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    int* inverse = nullptr;
    int* table = nullptr;
    int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(scaler, &inverse, &sourceRange, &table, &destinationRange, &brightness,
                                 &contrast, &saturation) < 0)
        return; // an RGB source: nothing to set
    const int* coefficients = sws_getCoefficients(space);
    // Only the source matrix and range change; the destination table, range, brightness, contrast
    // and saturation are passed back as they were read.
    sws_setColorspaceDetails(scaler, coefficients, fullRange, table, destinationRange, brightness, contrast,
                             saturation);
}

} // namespace

BgraPicture convertPicture(const AVFrame* frame, double seconds, QuarterTurns turns, Scaler& scaler,
                           int maxWidth, int maxHeight) {
    if (frame->width <= 0 || frame->height <= 0)
        throw MediaError("decode a picture", AVERROR_INVALIDDATA, "the picture has no size");
    const bool sideways = turnsSideways(turns);
    const int uprightWidth = sideways ? frame->height : frame->width;
    const int uprightHeight = sideways ? frame->width : frame->height;
    const GrabSize size = fittedGrabSize(uprightWidth, uprightHeight, maxWidth, maxHeight);
    // The fit is made upright, but scaling happens before rotation, so a sideways picture is
    // scaled to the fitted size with its sides swapped.
    const int storedWidth = sideways ? size.height : size.width;
    const int storedHeight = sideways ? size.width : size.height;
    // Area averaging when the width shrinks, bicubic otherwise.
    const bool shrinking = storedWidth < frame->width;
    // The old context is handed over and reused when sizes and formats match; otherwise it is
    // replaced.
    scaler.reset(sws_getCachedContext(
        scaler.release(), frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), storedWidth,
        storedHeight, AV_PIX_FMT_BGRA, shrinking ? SWS_AREA : SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        throw MediaError("convert a picture", AVERROR(ENOSYS), "this pixel format cannot be converted");
    applyColourDetails(scaler.get(), frame);
    BgraPicture picture;
    picture.seconds = seconds;
    picture.width = storedWidth;
    picture.height = storedHeight;
    sizeForScaler(picture);
    scaleToBgra(scaler.get(), frame, picture);
    return rotated(std::move(picture), turns);
}

namespace {

// Bytes from one row to the next while the scaler writes: whole blocks of 8 pixels.
std::size_t paddedRowBytes(int width) {
    // Rounds up to a multiple of 32 bytes: width 10 gives 40 bytes, padded to 64, while width 8
    // stays at 32.
    return (static_cast<std::size_t>(width) * 4 + 31) / 32 * 32;
}

} // namespace

void scaleToBgra(SwsContext* scaler, const AVFrame* frame, BgraPicture& picture) {
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    const std::size_t paddedRow = paddedRowBytes(picture.width);
    std::uint8_t* planes[4] = {picture.pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(paddedRow), 0, 0, 0};
    check(sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides),
          "convert a picture");
    // For width 10, row 1 moves from byte 64 to byte 40; row 0 is already in place, so the loop
    // starts at row 1.
    if (paddedRow != row) {
        // Each row moves towards the start, so front to back overwrites nothing unread.
        for (std::size_t y = 1; y < static_cast<std::size_t>(picture.height); ++y)
            std::memmove(picture.pixels.data() + y * row, picture.pixels.data() + y * paddedRow, row);
    }
    // Drops the padding that closing up the rows left at the end.
    picture.pixels.resize(row * static_cast<std::size_t>(picture.height));
}

void sizeForScaler(BgraPicture& picture) {
    constexpr std::size_t overrun = 256;
    const std::size_t bytes = paddedRowBytes(picture.width) * static_cast<std::size_t>(picture.height);
    // The capacity reserved beyond the size is where the scaler's overrun lands.
    picture.pixels.reserve(bytes + overrun);
    picture.pixels.resize(bytes);
}

} // namespace quillmark::media
