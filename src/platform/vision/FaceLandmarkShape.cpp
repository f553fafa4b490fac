#include "platform/vision/FaceLandmarkShape.h"

namespace quillmark::vision {

namespace {

// Point ranges of the 68-point scheme: the eye on the picture's left, the eye
// on its right, the outer outline of the lips.
constexpr unsigned long leftEyeFirst = 36, leftEyeEnd = 42;
constexpr unsigned long rightEyeFirst = 42, rightEyeEnd = 48;
constexpr unsigned long outerLipsFirst = 48, outerLipsEnd = 60;

std::vector<NormalizedPoint> outline(const dlib::full_object_detection& shape, const dlib::rectangle& box,
                                     unsigned long first, unsigned long end) {
    std::vector<NormalizedPoint> points;
    if (shape.num_parts() < end)
        return points;
    const double width = box.right() + 1 - box.left();
    const double height = box.bottom() + 1 - box.top();
    for (unsigned long i = first; i < end; ++i) {
        const dlib::point& p = shape.part(i);
        points.push_back({(p.x() - box.left()) / width, 1.0 - (p.y() - box.top()) / height});
    }
    return points;
}

} // namespace

FaceLandmarkRegions landmarkRegions(const dlib::full_object_detection& shape, const dlib::rectangle& box) {
    return {outline(shape, box, leftEyeFirst, leftEyeEnd), outline(shape, box, rightEyeFirst, rightEyeEnd),
            outline(shape, box, outerLipsFirst, outerLipsEnd)};
}

} // namespace quillmark::vision
