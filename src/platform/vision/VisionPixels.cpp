/*
 * Turns Qt pictures into OpenCV matrices that own their pixels, rescales them, and loads the
 * 68-point dlib landmark model once per process. Each conversion makes a temporary QImage in the
 * target format, wraps its rows without copying, then clones them so the result outlives that
 * temporary. The model loads lazily under a once flag, and a failed load leaves the pointer null
 * for every later call.
 */
#include "platform/vision/VisionPixels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>
#include <opencv2/imgproc.hpp>

namespace quillmark::vision::detail {

namespace {

constexpr const char* landmarkModelPath = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";

} // namespace

cv::Mat grayMatrix(const QImage& picture) {
    if (picture.isNull())
        return {};
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    // Qt pads each row to a multiple of four bytes, so the stride is passed explicitly rather than
    // assumed to equal the width.
    cv::Mat view(gray.height(), gray.width(), CV_8UC1, const_cast<uchar*>(gray.constBits()),
                 static_cast<size_t>(gray.bytesPerLine()));
    // The clone is required because the view points into the local gray image, which is destroyed
    // on return.
    return view.clone();
}

cv::Mat rgbMatrix(const QImage& picture) {
    if (picture.isNull())
        return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                 static_cast<size_t>(rgb.bytesPerLine()));
    return view.clone();
}

cv::Mat resizedToLongerSide(const cv::Mat& matrix, int longerSide, double& scale) {
    const int longer = std::max(matrix.cols, matrix.rows);
    scale = 1.0;
    // Scale is set before this check, so callers get 1 for an empty matrix, a target below one or
    // an unchanged size.
    if (matrix.empty() || longer == longerSide || longerSide < 1)
        return matrix;
    // For a 4000×3000 matrix and longerSide 1000, scale is 0.25 and the result is 1000×750; each
    // side is rounded and kept at least one pixel.
    scale = static_cast<double>(longerSide) / longer;
    const cv::Size size(std::max(1, static_cast<int>(std::lround(matrix.cols * scale))),
                        std::max(1, static_cast<int>(std::lround(matrix.rows * scale))));
    cv::Mat resized;
    cv::resize(matrix, resized, size, 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    return resized;
}

const dlib::shape_predictor* landmarkModel() {
    static std::once_flag once;
    static std::unique_ptr<dlib::shape_predictor> model;
    // call_once makes concurrent first callers wait until loading ends; the lambda catches its own
    // exceptions and returns normally, so a failed load still sets the flag and is never retried.
    std::call_once(once, [] {
        try {
            auto loaded = std::make_unique<dlib::shape_predictor>();
            dlib::deserialize(landmarkModelPath) >> *loaded;
            // The model is published only after deserialisation succeeds, so a partly read
            // predictor is never visible.
            model = std::move(loaded);
        } catch (const std::exception&) {
            // A missing or damaged model leaves landmarks unavailable; the
            // callers report that as a failed request.
        }
    });
    return model.get();
}

} // namespace quillmark::vision::detail
