/*
 * Doubles a still with one engine, then mixes that result with a plain Lanczos resize of the
 * source by strength. upscale calls runEngine, which throws when isAcceptableResult refuses the
 * engine result's size, and then applyStrength, which picks the plain resize, the engine result or
 * a cross-fade. The plain resize is made at the engine result's size so both images match; blend
 * uses the engine result alone when they still differ.
 */
#include "stills/upscale/LocalUpscaler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/image/ImageResize.h"
#include "platform/scaler/SpatialScaler.h"
#include "stills/upscale/LocalUpscalerError.h"
#include "stills/upscale/RealESRGANUpscaler.h"
#include "stills/upscale/TiledSpatialUpscaler.h"

namespace quillmark::LocalUpscaler {

namespace {

constexpr double engineScale = 2.0;

// The plain resize the strength mixes from: the source at the engine
// result's size, by the ratio of the widths.
QImage plainResize(const QImage& source, const QImage& upscaled) {
    if (source.size() == upscaled.size())
        return source;
    // Widths under 2 divide by 1, so no zero divisor arises; example: a source 1000 wide and a
    // result 2003 wide give a ratio of 2.003.
    const double divisor = source.width() < 2 ? 1.0 : static_cast<double>(source.width());
    return lanczos(source, static_cast<double>(upscaled.width()) / divisor);
}

QImage crossFade(const QImage& base, const QImage& target, double time) {
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    const QImage from = base.convertToFormat(format);
    QImage result = target.convertToFormat(format);
    // Bytes are mixed in premultiplied ARGB, four per pixel, over the overlap of both sizes;
    // example at time 0.25: 100 toward 200 gives 125, and 200 toward 100 gives 175.
    const int width = std::min(from.width(), result.width());
    const int height = std::min(from.height(), result.height());
    const auto t = static_cast<float>(time);
    for (int y = 0; y < height; ++y) {
        const uchar* a = from.constScanLine(y);
        uchar* b = result.scanLine(y);
        for (int k = 0; k < 4 * width; ++k)
            b[k] = static_cast<uchar>(
                std::lround(static_cast<float>(a[k]) + t * static_cast<float>(b[k] - a[k])));
    }
    // A target without alpha comes back opaque as RGB32.
    return target.hasAlphaChannel() ? result : result.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage upscale(const QImage& picture, StillUpscale engine, double strength, std::stop_token stop) {
    if (engine == StillUpscale::original)
        return picture;
    const QImage upscaled = runEngine(picture, engine, stop);
    return applyStrength(picture, upscaled, strength);
}

QImage runEngine(const QImage& picture, StillUpscale engine, std::stop_token stop) {
    switch (engine) {
    case StillUpscale::original:
        return picture;
    case StillUpscale::lanczos: {
        QImage result = lanczos(picture, engineScale);
        // lanczos hands back the unchanged picture when resizing fails, and that same-size image
        // fails this check.
        if (!isAcceptableResult(result, picture, engineScale))
            throw LocalUpscalerError::couldNotFinish(engine);
        return result;
    }
    case StillUpscale::metalFX: {
        if (!SpatialScaler::deviceAvailable())
            throw LocalUpscalerError::metalFXUnavailable();
        const std::optional<QImage> result =
            TiledSpatialUpscaler::shared().upscale(picture, engineScale, stop);
        if (!result || !isAcceptableResult(*result, picture, engineScale))
            throw LocalUpscalerError::couldNotFinish(engine);
        return *result;
    }
    case StillUpscale::realESRGAN: {
        // Built once, on the first realESRGAN request, and then shared by later calls.
        static const RealESRGANUpscaler upscaler;
        QImage result = upscaler.upscale(picture, stop);
        if (!isAcceptableResult(result, picture, engineScale))
            throw LocalUpscalerError::couldNotFinish(engine);
        return result;
    }
    }
    // Reached only for a value outside the listed engines.
    return picture;
}

bool isAcceptableResult(const QImage& result, const QImage& source, double scale) {
    if (scale <= 1.01)
        return result.width() == source.width() && result.height() == source.height();
    // Example: 1001 × 667 at scale 2 expects 2002 × 1334; 2000 × 1336 passes, while 2010 × 1334
    // fails by 8.
    const auto expectedWidth = static_cast<long>(std::round(source.width() * scale));
    const auto expectedHeight = static_cast<long>(std::round(source.height() * scale));
    return std::labs(result.width() - expectedWidth) <= 4 &&
           std::labs(result.height() - expectedHeight) <= 4 &&
           std::max(result.width(), result.height()) > std::max(source.width(), source.height());
}

QImage lanczos(const QImage& picture, double scale) {
    // The negated test also leaves the picture as it is for a NaN scale.
    if (!(scale > 1.01) || picture.isNull())
        return picture;
    const auto width = static_cast<int>(std::lround(picture.width() * scale));
    const auto height = static_cast<int>(std::lround(picture.height() * scale));
    const QImage result = image::lanczosResized(picture, width, height);
    return result.isNull() ? picture : result;
}

QImage applyStrength(const QImage& source, const QImage& upscaled, double strength) {
    // Example: NaN becomes 0 and gives the plain resize; 1.7 clamps to 1 and gives the engine
    // result; 0.5 is blended.
    const double s = std::isnan(strength) ? 0.0 : std::clamp(strength, 0.0, 1.0);
    if (s <= 0.001)
        return plainResize(source, upscaled);
    if (s >= 0.999)
        return upscaled;
    return blend(source, upscaled, s);
}

QImage blend(const QImage& source, const QImage& upscaled, double strength) {
    if (strength >= 0.999)
        return upscaled;
    if (std::isnan(strength) || strength <= 0.001)
        return plainResize(source, upscaled);
    const QImage base = plainResize(source, upscaled);
    // lanczos may keep the source size after a failed resize, and a base of another size cannot be
    // cross-faded.
    if (base.size() != upscaled.size())
        return upscaled;
    return crossFade(base, upscaled, strength);
}

} // namespace quillmark::LocalUpscaler
