/*
 * Converts pictures into the encoder's NV12 picture buffers through swscale. Painted BGRA and
 * decoded pictures both go through scaleInto, which keeps one cached scaler per thread. A decoded
 * picture that needs turning is first made upright in BGRA, so it takes the BGRA path. A picture
 * that needs no turn is scaled straight from its decoded planes. Only the BGRA path sets the YUV
 * matrix.
 */
#include "platform/media/EncoderPictures.h"

#include "platform/media/HeldPicture.h"
#include "platform/media/HeldPictureData.h"
#include "platform/media/MediaError.h"

namespace quillmark::media {

namespace {

// Reads the scaler's current colour details and writes them back with only the output table
// changed. With `toYuv` false nothing is written. If the details cannot be read, the scaler is
// left as it is.
void setMatrix(SwsContext* scaler, int height, bool toYuv) {
    int* inverse = nullptr;
    int* table = nullptr;
    int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(scaler, &inverse, &sourceRange, &table, &destinationRange, &brightness,
                                 &contrast, &saturation) < 0)
        return;
    // The matrix is chosen by the output height alone: 720 or 1080 gets BT.709, while 576 or 480
    // gets BT.601.
    const int* coefficients = sws_getCoefficients(height > 576 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    // A destination range of 0 asks for limited-range YUV. The source table, range, brightness,
    // contrast and saturation are passed back unchanged.
    if (toYuv)
        sws_setColorspaceDetails(scaler, inverse, sourceRange, coefficients, 0, brightness, contrast,
                                 saturation);
}

void scaleInto(PictureBuffer& target, int width, int height, const std::uint8_t* const planes[],
               const int strides[], AVPixelFormat format, int sourceWidth, int sourceHeight, bool fromRgb) {
    // A per-thread scaler lets parallel callers convert without sharing swscale state.
    thread_local Scaler scaler;
    const bool shrinking = width < sourceWidth;
    // sws_getCachedContext returns the context it was given when every parameter matches.
    // Otherwise it frees that context and makes a new one, so ownership is released for the call
    // and taken back from its result. Area averaging is used only when the width shrinks, for
    // example 1920 to 1280. Any other case, including a height-only shrink, uses bicubic.
    scaler.reset(sws_getCachedContext(scaler.release(), sourceWidth, sourceHeight, format, width, height,
                                      AV_PIX_FMT_NV12, shrinking ? SWS_AREA : SWS_BICUBIC, nullptr, nullptr,
                                      nullptr));
    // The old context has already been freed or handed over, so the thread keeps a null scaler
    // until the next call builds one.
    if (!scaler)
        throw MediaError("convert a picture", AVERROR(ENOSYS), "this pixel format cannot be converted");
    // The matrix is applied after the cached context is fetched, because a rebuilt context starts
    // with default colour details.
    if (fromRgb)
        setMatrix(scaler.get(), height, true);
    // NV12 has two planes: full-size luma and interleaved half-size chroma. Planes 3 and 4 stay
    // empty.
    std::uint8_t* destination[4] = {target.luma(), target.chroma(), nullptr, nullptr};
    const int destinationStrides[4] = {target.lumaStride(), target.chromaStride(), 0, 0};
    check(sws_scale(scaler.get(), planes, strides, 0, sourceHeight, destination, destinationStrides),
          "convert a picture");
}

} // namespace

void fillEncoderPicture(PictureBuffer& target, int width, int height, const std::uint8_t* bgra, int stride,
                        int sourceWidth, int sourceHeight) {
    // Zero or negative sizes are rejected here, before swscale could be asked for a context it
    // cannot build.
    if (sourceWidth <= 0 || sourceHeight <= 0)
        throw MediaError("convert a picture", AVERROR_INVALIDDATA, "the picture has no size");
    const std::uint8_t* planes[4] = {bgra, nullptr, nullptr, nullptr};
    const int strides[4] = {stride, 0, 0, 0};
    scaleInto(target, width, height, planes, strides, AV_PIX_FMT_BGRA, sourceWidth, sourceHeight, true);
}

void HeldPicture::fillEncoderPicture(PictureBuffer& target, int width, int height) const {
    const AVFrame* frame = data_->frame.get();
    // Turning is done only in BGRA, so a turned picture costs one extra conversion. It is turned
    // at the target size, then stretched into NV12 with the BGRA matrix.
    if (data_->turns != QuarterTurns::none) {
        // A turn is made on BGRA; the encoder picture is filled from that.
        const BgraPicture upright = picture(width, height);
        // `upright.width * 4` is the stride because the turned picture's rows are tightly packed,
        // four bytes per pixel.
        media::fillEncoderPicture(target, width, height, upright.pixels.data(), upright.width * 4,
                                  upright.width, upright.height);
        return;
    }
    // This path calls swscale directly, so it repeats the size check the BGRA path makes.
    if (frame->width <= 0 || frame->height <= 0)
        throw MediaError("decode a picture", AVERROR_INVALIDDATA, "the picture has no size");
    // The decoded frame's own pixel format and line sizes are used. The matrix is left at the
    // scaler's setting, and no RGB-to-YUV table is set.
    scaleInto(target, width, height, frame->data, frame->linesize, static_cast<AVPixelFormat>(frame->format),
              frame->width, frame->height, false);
}

void HeldPicture::fillEncoderPicture(PictureBuffer& target, int width, int height,
                                     const PictureArea& area) const {
    if (data_->turns != QuarterTurns::none) {
        // For a turned picture, `region` supplies just the chosen area, already upright, in BGRA.
        const BgraPicture upright = region(area);
        media::fillEncoderPicture(target, width, height, upright.pixels.data(), upright.width * 4,
                                  upright.width, upright.height);
        return;
    }
    // Without a turn, storedArea gives a frame limited to `area`. Its planes are scaled like a
    // whole picture, so only that part fills the target.
    const Frame view = storedArea(data_->frame.get(), data_->turns, area);
    scaleInto(target, width, height, view->data, view->linesize, static_cast<AVPixelFormat>(view->format),
              view->width, view->height, false);
}

} // namespace quillmark::media
