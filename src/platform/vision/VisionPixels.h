#pragma once

// Pictures handed to the vision layer as OpenCV matrices, and the shared
// landmark model. Private to src/platform/vision.

#include <QImage>
#include <opencv2/core.hpp>

namespace dlib {
class shape_predictor;
}

namespace quillmark::vision::detail {

// 8-bit grey copy of the picture; empty for a null picture.
cv::Mat grayMatrix(const QImage& picture);
// 8-bit RGB copy of the picture; empty for a null picture.
cv::Mat rgbMatrix(const QImage& picture);
// The matrix resized so that its longer side is `longerSide` (area
// averaging when shrinking, bilinear when enlarging); the same matrix when it
// already has that size. `scale` receives new size / old size.
cv::Mat resizedToLongerSide(const cv::Mat& matrix, int longerSide, double& scale);

// The 68-point shape model, loaded on first use by one thread while others
// wait; null when the file is missing or unreadable. Safe to use from any
// number of threads at once.
const dlib::shape_predictor* landmarkModel();

} // namespace quillmark::vision::detail
