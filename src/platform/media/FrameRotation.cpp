#include "platform/media/FrameRotation.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace quillmark::media {

QuarterTurns quarterTurnsOf(double counterClockwiseDegrees) {
    if (!std::isfinite(counterClockwiseDegrees))
        return QuarterTurns::none;
    const long quarters = std::lround(-counterClockwiseDegrees / 90.0);
    return static_cast<QuarterTurns>(((quarters % 4) + 4) % 4);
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
    turned.pixels.resize(picture.pixels.size());
    const auto* source = reinterpret_cast<const std::uint32_t*>(picture.pixels.data());
    auto* target = reinterpret_cast<std::uint32_t*>(turned.pixels.data());
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = source + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            int tx = 0, ty = 0;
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
            target[static_cast<std::size_t>(ty) * turned.width + tx] = row[x];
        }
    }
    return turned;
}

} // namespace quillmark::media
