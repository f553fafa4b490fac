#pragma once

// The face descriptor behind feature prints. Private to src/platform/vision.

#include <optional>
#include <vector>

#include <dlib/image_processing/full_object_detection.h>
#include <dlib/opencv/cv_image.h>

namespace quillmark::vision {

// Print distances are the Euclidean distance of the descriptor values times
// this, which puts them on the scale the same-person threshold is given in.
inline constexpr double descriptorDistanceScale = 1.0;

// Descriptor values (each 0...1) of the face whose 68 landmarks are `shape`
// on `image`; none when the shape is not a 68-point shape.
std::optional<std::vector<float>> faceDescriptor(const dlib::cv_image<unsigned char>& image,
                                                 const dlib::full_object_detection& shape);

} // namespace quillmark::vision
