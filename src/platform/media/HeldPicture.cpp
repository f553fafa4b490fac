#include "platform/media/HeldPicture.h"

#include "platform/media/HeldPictureData.h"
#include "platform/media/PictureConversion.h"

namespace quillmark::media {

HeldPicture::HeldPicture(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

double HeldPicture::seconds() const {
    return data_->seconds;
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

} // namespace quillmark::media
