#include "platform/media/HeldPicture.h"

#include <algorithm>

#include "platform/media/HeldPictureData.h"
#include "platform/media/MediaError.h"
#include "platform/media/PictureConversion.h"

namespace quillmark::media {

namespace {

// `area` of the upright picture in the stored picture's pixels.
PictureArea storedRect(const PictureArea& area, int storedWidth, int storedHeight, QuarterTurns turns) {
    switch (turns) {
    case QuarterTurns::one: // stored x is upright y; stored y runs against upright x
        return {area.y, storedHeight - area.x - area.width, area.height, area.width};
    case QuarterTurns::two:
        return {storedWidth - area.x - area.width, storedHeight - area.y - area.height, area.width,
                area.height};
    case QuarterTurns::three:
        return {storedWidth - area.y - area.height, area.x, area.height, area.width};
    case QuarterTurns::none:
        break;
    }
    return area;
}

} // namespace

Frame storedArea(const AVFrame* frame, QuarterTurns turns, const PictureArea& area) {
    const bool sideways = turnsSideways(turns);
    const int uprightWidth = sideways ? frame->height : frame->width;
    const int uprightHeight = sideways ? frame->width : frame->height;
    const int left = std::clamp(area.x, 0, uprightWidth);
    const int top = std::clamp(area.y, 0, uprightHeight);
    const PictureArea clipped{left, top, std::min(area.width, uprightWidth - left),
                              std::min(area.height, uprightHeight - top)};
    if (clipped.width < 1 || clipped.height < 1)
        throw MediaError("convert a picture", AVERROR(EINVAL), "the area lies outside the picture");
    PictureArea stored = storedRect(clipped, frame->width, frame->height, turns);
    // Even offsets keep subsampled chroma on its own samples.
    stored.x &= ~1;
    stored.y &= ~1;
    Frame view = makeFrame();
    check(av_frame_ref(view.get(), frame), "convert a picture");
    view->crop_left = static_cast<std::size_t>(stored.x);
    view->crop_top = static_cast<std::size_t>(stored.y);
    view->crop_right = static_cast<std::size_t>(frame->width - stored.x - stored.width);
    view->crop_bottom = static_cast<std::size_t>(frame->height - stored.y - stored.height);
    check(av_frame_apply_cropping(view.get(), AV_FRAME_CROP_UNALIGNED), "convert a picture");
    return view;
}

HeldPicture::HeldPicture(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

double HeldPicture::seconds() const {
    return data_->seconds;
}

int HeldPicture::width() const {
    return turnsSideways(data_->turns) ? data_->frame->height : data_->frame->width;
}

int HeldPicture::height() const {
    return turnsSideways(data_->turns) ? data_->frame->width : data_->frame->height;
}

BgraPicture HeldPicture::picture() const {
    return picture(data_->maxWidth, data_->maxHeight);
}

BgraPicture HeldPicture::picture(int maxWidth, int maxHeight) const {
    // Each thread keeps its own scaler: conversions of held pictures run on
    // many threads at once.
    thread_local Scaler scaler;
    return convertPicture(data_->frame.get(), data_->seconds, data_->turns, scaler, maxWidth, maxHeight);
}

BgraPicture HeldPicture::region(const PictureArea& area) const {
    // Areas are converted at another size than whole pictures: a scaler of
    // their own keeps each thread's two from being remade in turn.
    thread_local Scaler scaler;
    const Frame view = storedArea(data_->frame.get(), data_->turns, area);
    return convertPicture(view.get(), data_->seconds, data_->turns, scaler, 0, 0);
}

} // namespace quillmark::media
