/*
 * Turns decoded pictures upright in whole quarter turns. quarterTurnsOf maps a counter-clockwise
 * rotation angle to the clockwise turns that undo it. turnPlane moves each element of a plane to
 * its turned place, for elements of 1, 2 or 4 bytes. rotated applies turnPlane to a packed BGRA
 * picture.
 */
#include "platform/media/FrameRotation.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace quillmark::media {

QuarterTurns quarterTurnsOf(double counterClockwiseDegrees) {
    if (!std::isfinite(counterClockwiseDegrees))
        return QuarterTurns::none;
    // Negating makes the counter-clockwise angle clockwise quarters, rounded half away from zero:
    // 90 gives -1, -90 gives 1, and 45 gives -1.
    const long quarters = std::lround(-counterClockwiseDegrees / 90.0);
    // In C++, % keeps the sign of its left side, so adding 4 and taking % again folds any count
    // into 0 to 3: -1 becomes three and 5 becomes one.
    return static_cast<QuarterTurns>(((quarters % 4) + 4) % 4);
}

namespace {

template <class Element>
void turnElements(const std::uint8_t* source, int sourceStride, int width, int height, std::uint8_t* target,
                  int targetStride, QuarterTurns turns) {
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
        for (int x = 0; x < width; ++x) {
            // Each element goes to its turned place. With width 4 and height 2, one quarter turn
            // sends source (0, 0) to target (1, 0) of the 2 × 4 target.
            int tx = x;
            int ty = y;
            switch (turns) {
            case QuarterTurns::one: // clockwise: the left column becomes the top row
                tx = height - 1 - y;
                ty = x;
                break;
            case QuarterTurns::two:
                tx = width - 1 - x;
                ty = height - 1 - y;
                break;
            case QuarterTurns::three:
                tx = y;
                ty = width - 1 - x;
                break;
            case QuarterTurns::none:
                break;
            }
            // memcpy moves the element's bytes without needing the rows to be aligned for Element.
            std::memcpy(target + static_cast<std::ptrdiff_t>(ty) * targetStride +
                            static_cast<std::ptrdiff_t>(tx) * sizeof(Element),
                        row + static_cast<std::ptrdiff_t>(x) * sizeof(Element), sizeof(Element));
        }
    }
}

} // namespace

void turnPlane(const std::uint8_t* source, int sourceStride, int width, int height, int bytes,
               std::uint8_t* target, int targetStride, QuarterTurns turns) {
    switch (bytes) {
    case 1:
        return turnElements<std::uint8_t>(source, sourceStride, width, height, target, targetStride, turns);
    case 2:
        return turnElements<std::uint16_t>(source, sourceStride, width, height, target, targetStride, turns);
    // Any size other than 1 or 2 is moved as 4-byte elements.
    default:
        return turnElements<std::uint32_t>(source, sourceStride, width, height, target, targetStride, turns);
    }
}

BgraPicture rotated(BgraPicture picture, QuarterTurns turns) {
    if (turns == QuarterTurns::none)
        return picture;
    const int width = picture.width;
    const int height = picture.height;
    BgraPicture turned;
    turned.seconds = picture.seconds;
    turned.width = turnsSideways(turns) ? height : width;
    turned.height = turnsSideways(turns) ? width : height;
    // Turning keeps the pixel count, so the source's size fits. Both strides assume tightly packed
    // rows of four bytes a pixel.
    turned.pixels.resize(picture.pixels.size());
    turnPlane(picture.pixels.data(), width * 4, width, height, 4, turned.pixels.data(), turned.width * 4,
              turns);
    return turned;
}

} // namespace quillmark::media
