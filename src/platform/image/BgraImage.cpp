#include "platform/image/BgraImage.h"

#include <cstdint>
#include <vector>

namespace quillmark::image {

namespace {

void releasePixels(void* pixels) {
    delete static_cast<std::vector<std::uint8_t>*>(pixels);
}

} // namespace

QImage imageFromBgra(media::BgraPicture&& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<std::size_t>(picture.width) * picture.height * 4)
        return {};
    // BGRA bytes are Qt's 0xAARRGGBB words on a little-endian machine; the
    // decoder fills alpha with 255, which RGB32 requires.
    auto* pixels = new std::vector<std::uint8_t>(std::move(picture.pixels));
    return QImage(pixels->data(), picture.width, picture.height, picture.width * 4, QImage::Format_RGB32,
                  &releasePixels, pixels);
}

} // namespace quillmark::image
