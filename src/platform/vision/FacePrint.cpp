#include "platform/vision/FacePrint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <dlib/image_processing/shape_predictor.h>
#include <dlib/image_transforms/interpolation.h>
#include <dlib/opencv/cv_image.h>
#include <opencv2/imgproc.hpp>

#include "platform/vision/FaceDescriptor.h"
#include "platform/vision/VisionPixels.h"

namespace quillmark::vision {

namespace {

// A face crop is the face box padded by 0.18 of its shorter side on every
// side, so the face is a square of the crop's longer side / 1.36 about its
// centre; the landmark model then finds the exact outline inside it.
constexpr double cropGrowth = 1.0 + 2 * 0.18;
// Longer side of the crop the landmarks are found on.
constexpr int landmarkSide = 200;
constexpr int smallestCropSide = 9;

// Blob layout: 4 magic bytes, a version byte, the descriptor length (two
// bytes, little endian), then one byte per descriptor value.
constexpr std::array<std::uint8_t, 4> magic{'Q', 'M', 'F', 'P'};
constexpr std::uint8_t printVersion = 1;
constexpr std::size_t headerSize = magic.size() + 3;

std::vector<std::uint8_t> encodePrint(const std::vector<float>& values) {
    std::vector<std::uint8_t> blob(magic.begin(), magic.end());
    blob.push_back(printVersion);
    blob.push_back(static_cast<std::uint8_t>(values.size() & 0xff));
    blob.push_back(static_cast<std::uint8_t>((values.size() >> 8) & 0xff));
    for (float v : values)
        blob.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
    return blob;
}

// The quantised values of a print of this version, or none.
std::optional<std::size_t> printLength(const std::vector<std::uint8_t>& blob) {
    if (blob.size() < headerSize || !std::equal(magic.begin(), magic.end(), blob.begin()) ||
        blob[magic.size()] != printVersion)
        return std::nullopt;
    const std::size_t length = blob[magic.size() + 1] | (std::size_t{blob[magic.size() + 2]} << 8);
    if (length == 0 || blob.size() != headerSize + length)
        return std::nullopt;
    return length;
}

} // namespace

std::optional<std::vector<std::uint8_t>> featurePrint(const QImage& faceCrop) {
    if (faceCrop.isNull() || faceCrop.width() < smallestCropSide || faceCrop.height() < smallestCropSide)
        return std::nullopt;
    const dlib::shape_predictor* model = detail::landmarkModel();
    if (!model)
        return std::nullopt;
    double scale = 1;
    const cv::Mat gray = detail::resizedToLongerSide(detail::grayMatrix(faceCrop), landmarkSide, scale);
    const double side = std::max(gray.cols, gray.rows) / cropGrowth;
    const double centreX = gray.cols / 2.0;
    const double centreY = gray.rows / 2.0;
    const dlib::rectangle box(std::lround(centreX - side / 2), std::lround(centreY - side / 2),
                              std::lround(centreX + side / 2) - 1, std::lround(centreY + side / 2) - 1);
    dlib::cv_image<unsigned char> image(gray);
    const dlib::full_object_detection shape = (*model)(image, box);
    const std::optional<std::vector<float>> values = faceDescriptor(image, shape);
    if (!values)
        return std::nullopt;
    return encodePrint(*values);
}

std::vector<std::uint8_t> printFromValues(const std::vector<float>& values) {
    return encodePrint(values);
}

std::optional<float> printDistance(const std::vector<std::uint8_t>& first,
                                   const std::vector<std::uint8_t>& second) {
    const std::optional<std::size_t> length = printLength(first);
    if (!length || printLength(second) != length)
        return std::nullopt;
    double sum = 0;
    for (std::size_t i = headerSize; i < first.size(); ++i) {
        const double d = (static_cast<double>(first[i]) - static_cast<double>(second[i])) / 255.0;
        sum += d * d;
    }
    return static_cast<float>(std::sqrt(sum));
}

} // namespace quillmark::vision
