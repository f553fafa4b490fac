#pragma once

// The face descriptor behind feature prints. Private to src/platform/vision.

#include <optional>
#include <vector>

#include <dlib/image_processing/full_object_detection.h>
#include <dlib/opencv/cv_image.h>

namespace quillmark::vision {

// Descriptor values (each 0...1) of the face whose 68 landmarks are `shape`
// on `image`: per cell of a grid over the aligned face, the square roots of
// the shares of its texture codes, so that the Euclidean distance of two
// descriptors gathers the Hellinger distances of their cells. None when the
// shape is not a 68-point shape.
std::optional<std::vector<float>> faceDescriptor(const dlib::cv_image<unsigned char>& image,
                                                 const dlib::full_object_detection& shape);

} // namespace quillmark::vision
