#include "platform/vision/FaceDescriptor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <dlib/array2d.h>
#include <dlib/image_transforms/interpolation.h>
#include <opencv2/imgproc.hpp>

namespace quillmark::vision {

namespace {

// The aligned chip: the face scaled and turned so the eyes sit level at fixed
// places, with a little of the face's surroundings.
constexpr unsigned long chipSide = 96;
constexpr double chipPadding = 0.1;
// Texture histograms are taken over a grid of cells of the chip.
constexpr int gridCells = 8;
constexpr int uniformPatterns = 59; // 58 uniform 8-bit patterns and one for all others

// Index of each 8-bit local binary pattern among the uniform patterns (at
// most two 0/1 changes around the circle); 58 for the rest.
const std::array<int, 256>& uniformIndex() {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        int next = 0;
        for (int code = 0; code < 256; ++code) {
            int changes = 0;
            for (int bit = 0; bit < 8; ++bit)
                changes += ((code >> bit) & 1) != ((code >> ((bit + 1) % 8)) & 1);
            t[code] = changes <= 2 ? next++ : uniformPatterns - 1;
        }
        return t;
    }();
    return table;
}

} // namespace

std::optional<std::vector<float>> faceDescriptor(const dlib::cv_image<unsigned char>& image,
                                                 const dlib::full_object_detection& shape) {
    if (shape.num_parts() != 68)
        return std::nullopt;
    dlib::array2d<unsigned char> chip;
    dlib::extract_image_chip(image, dlib::get_face_chip_details(shape, chipSide, chipPadding), chip);
    cv::Mat face(static_cast<int>(chip.nr()), static_cast<int>(chip.nc()), CV_8UC1);
    for (long r = 0; r < chip.nr(); ++r)
        for (long c = 0; c < chip.nc(); ++c)
            face.at<unsigned char>(static_cast<int>(r), static_cast<int>(c)) = chip[r][c];

    // Light: even out the contrast locally so that a face under other
    // lighting gives the same texture codes.
    cv::Mat even;
    cv::createCLAHE(2.0, cv::Size(4, 4))->apply(face, even);
    cv::GaussianBlur(even, even, cv::Size(3, 3), 0.8);

    const std::array<int, 256>& index = uniformIndex();
    const int cell = static_cast<int>(chipSide) / gridCells;
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(gridCells * gridCells * uniformPatterns));
    static constexpr std::array<int, 8> dx{-1, 0, 1, 1, 1, 0, -1, -1};
    static constexpr std::array<int, 8> dy{-1, -1, -1, 0, 1, 1, 1, 0};
    for (int gy = 0; gy < gridCells; ++gy) {
        for (int gx = 0; gx < gridCells; ++gx) {
            std::array<float, uniformPatterns> histogram{};
            float count = 0;
            for (int y = std::max(1, gy * cell); y < std::min(even.rows - 1, (gy + 1) * cell); ++y) {
                for (int x = std::max(1, gx * cell); x < std::min(even.cols - 1, (gx + 1) * cell); ++x) {
                    const unsigned char centre = even.at<unsigned char>(y, x);
                    int code = 0;
                    for (int k = 0; k < 8; ++k)
                        code |= (even.at<unsigned char>(y + dy[k], x + dx[k]) >= centre ? 1 : 0) << k;
                    histogram[static_cast<std::size_t>(index[static_cast<std::size_t>(code)])] += 1;
                    count += 1;
                }
            }
            // Square roots of the shares: the Euclidean distance of two such
            // vectors is the Hellinger distance of the histograms.
            for (float h : histogram)
                values.push_back(count > 0 ? std::sqrt(h / count) : 0.0f);
        }
    }
    return values;
}

} // namespace quillmark::vision
