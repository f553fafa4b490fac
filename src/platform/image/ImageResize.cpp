/*
 * Both entry points go through resample. It wraps the source and a new target QImage as OpenCV
 * matrices over their own pixel buffers and lets cv::resize write straight into the target.
 */
#include "platform/image/ImageResize.h"

#include <algorithm>

#include <QColorSpace>

#include <opencv2/imgproc.hpp>

namespace quillmark::image {

namespace {

QImage resample(const QImage& picture, int width, int height, int interpolation) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (picture.isNull())
        return picture;
    if (picture.width() == width && picture.height() == height)
        return picture;
    // Both formats use four bytes per pixel, matching CV_8UC4; premultiplied alpha lets colour and
    // alpha be averaged together.
    const QImage::Format format =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage source = picture.convertToFormat(format);
    QImage target(width, height, format);
    if (target.isNull())
        return picture;
    // The const_cast is there only because cv::Mat takes a mutable pointer; the source is only
    // read. bytesPerLine is passed as the step so padded rows line up.
    const cv::Mat from(source.height(), source.width(), CV_8UC4, const_cast<uchar*>(source.constBits()),
                       static_cast<std::size_t>(source.bytesPerLine()));
    cv::Mat to(target.height(), target.width(), CV_8UC4, target.bits(),
               static_cast<std::size_t>(target.bytesPerLine()));
    cv::resize(from, to, to.size(), 0, 0, interpolation);
    // The new image starts without the source's colour space, so it is copied over.
    target.setColorSpace(picture.colorSpace());
    return target;
}

} // namespace

QImage resizedImage(const QImage& picture, int width, int height) {
    // Area averaging is used only when neither side grows: going from 100×50 to 50×60 grows the
    // height, so Lanczos is used.
    const bool shrinking = width <= picture.width() && height <= picture.height();
    return resample(picture, width, height, shrinking ? cv::INTER_AREA : cv::INTER_LANCZOS4);
}

QImage lanczosResized(const QImage& picture, int width, int height) {
    return resample(picture, width, height, cv::INTER_LANCZOS4);
}

} // namespace quillmark::image
