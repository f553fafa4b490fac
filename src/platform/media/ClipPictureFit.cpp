/*
 * Fits one decoded picture into an encoder picture. make() crops a reference to the frame to
 * coverCrop's rectangle and scales the crop to the pre-turn output size as NV12 with a cached
 * scaler. With no turn it scales straight into the writer's picture; otherwise it scales into
 * stored_ and turns each plane into the picture. The scaler and both frames are reused across
 * calls.
 */
#include "platform/media/ClipPictureFit.h"

#include <algorithm>
#include <cmath>

#include "platform/media/MediaError.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace quillmark::media {

// Example: stored 1920×1080, no turn, output 1080×1080. scale = max(1080/1920, 1080/1080) = 1, the
// kept size is 1080×1080, left = (840/2) & ~1 = 420 and top = 0.
CoverCrop coverCrop(int storedWidth, int storedHeight, QuarterTurns turns, int width, int height) {
    const bool sideways = turnsSideways(turns);
    const double uprightWidth = sideways ? storedHeight : storedWidth;
    const double uprightHeight = sideways ? storedWidth : storedHeight;
    // The larger ratio makes the scaled picture cover both output dimensions; the other dimension
    // overflows and is cropped.
    const double scale = std::max(width / uprightWidth, height / uprightHeight);
    // The part of the upright picture that lands inside the output.
    const double keptWidth = std::min(uprightWidth, width / scale);
    const double keptHeight = std::min(uprightHeight, height / scale);
    CoverCrop crop;
    // Kept sizes are upright; for a sideways turn they are swapped back into stored space.
    crop.width = static_cast<int>(std::lround(sideways ? keptHeight : keptWidth));
    crop.height = static_cast<int>(std::lround(sideways ? keptWidth : keptHeight));
    // Clamped so rounding never gives an empty crop or one larger than the frame.
    crop.width = std::clamp(crop.width, 1, storedWidth);
    crop.height = std::clamp(crop.height, 1, storedHeight);
    // Even offsets keep subsampled chroma on its own samples.
    crop.left = ((storedWidth - crop.width) / 2) & ~1;
    crop.top = ((storedHeight - crop.height) / 2) & ~1;
    return crop;
}

ClipPictureFit::ClipPictureFit(QuarterTurns turns, int width, int height)
    : turns_(turns), width_(width), height_(height) {}

PictureBuffer ClipPictureFit::make(MovieWriter& writer, int track, const AVFrame* frame) {
    if (frame->width <= 0 || frame->height <= 0)
        throw MediaError("convert a picture", AVERROR_INVALIDDATA, "the picture has no size");
    const CoverCrop crop = coverCrop(frame->width, frame->height, turns_, width_, height_);
    AVFrame* cropped = cropped_.get();
    av_frame_unref(cropped);
    // Works on a new reference, so the caller's frame is left unchanged. Unaligned cropping keeps
    // the exact offsets rather than rounding them for alignment.
    check(av_frame_ref(cropped, frame), "convert a picture");
    cropped->crop_left = static_cast<std::size_t>(crop.left);
    cropped->crop_top = static_cast<std::size_t>(crop.top);
    cropped->crop_right = static_cast<std::size_t>(frame->width - crop.left - crop.width);
    cropped->crop_bottom = static_cast<std::size_t>(frame->height - crop.top - crop.height);
    check(av_frame_apply_cropping(cropped, AV_FRAME_CROP_UNALIGNED), "convert a picture");

    const bool sideways = turnsSideways(turns_);
    // The scaler's target is the output size before turning, with width and height swapped for
    // sideways turns, so the turned result is width_ × height_.
    const int storedWidth = sideways ? height_ : width_;
    const int storedHeight = sideways ? width_ : height_;
    // release() hands the old context to sws_getCachedContext, which either reuses it or frees it
    // and returns a new one.
    scaler_.reset(sws_getCachedContext(scaler_.release(), cropped->width, cropped->height,
                                       static_cast<AVPixelFormat>(cropped->format), storedWidth, storedHeight,
                                       AV_PIX_FMT_NV12, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler_)
        throw MediaError("convert a picture", AVERROR(ENOSYS), "this pixel format cannot be converted");
    // Full-range pictures in the plain YUV formats say so only in the frame.
    if (cropped->color_range == AVCOL_RANGE_JPEG) {
        // Only when the scaler assumed limited-range input is the source marked full range (1) and
        // the output limited (0); the other details are kept.
        int* inverse = nullptr;
        int* table = nullptr;
        int sourceRange = 0, destinationRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(scaler_.get(), &inverse, &sourceRange, &table, &destinationRange,
                                     &brightness, &contrast, &saturation) >= 0 &&
            sourceRange == 0)
            sws_setColorspaceDetails(scaler_.get(), inverse, 1, table, 0, brightness, contrast, saturation);
    }

    PictureBuffer picture = writer.makePicture(track);
    // No turn: the picture is scaled straight into the writer's buffer.
    if (turns_ == QuarterTurns::none) {
        std::uint8_t* planes[4] = {picture.luma(), picture.chroma(), nullptr, nullptr};
        int strides[4] = {picture.lumaStride(), picture.chromaStride(), 0, 0};
        check(sws_scale(scaler_.get(), cropped->data, cropped->linesize, 0, cropped->height, planes, strides),
              "convert a picture");
        return picture;
    }
    AVFrame* stored = stored_.get();
    // stored_ is reallocated only when its size changes, so a run of same-sized pictures reuses
    // one buffer.
    if (stored->width != storedWidth || stored->height != storedHeight) {
        av_frame_unref(stored);
        stored->format = AV_PIX_FMT_NV12;
        stored->width = storedWidth;
        stored->height = storedHeight;
        check(av_frame_get_buffer(stored, 0), "convert a picture");
    }
    check(sws_scale(scaler_.get(), cropped->data, cropped->linesize, 0, cropped->height, stored->data,
                    stored->linesize),
          "convert a picture");
    // Luma plane: one byte per sample at full size.
    turnPlane(stored->data[0], stored->linesize[0], storedWidth, storedHeight, 1, picture.luma(),
              picture.lumaStride(), turns_);
    // Chroma plane at half size in both directions, two bytes per sample for NV12's interleaved U
    // and V.
    turnPlane(stored->data[1], stored->linesize[1], storedWidth / 2, storedHeight / 2, 2, picture.chroma(),
              picture.chromaStride(), turns_);
    return picture;
}

} // namespace quillmark::media
