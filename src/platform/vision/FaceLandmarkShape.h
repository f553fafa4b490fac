#pragma once

// The outlines of the 68-point landmark scheme as the vision layer reports
// them. Private to src/platform/vision.

#include <dlib/image_processing/full_object_detection.h>

#include "platform/vision/FaceDetector.h"

namespace quillmark::vision {

// Eye, outer-lip and nose outlines and the median line of a shape,
// normalised to `box` (y up).
FaceLandmarkRegions landmarkRegions(const dlib::full_object_detection& shape, const dlib::rectangle& box);

} // namespace quillmark::vision
