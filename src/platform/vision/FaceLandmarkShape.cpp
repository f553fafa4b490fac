#include "platform/vision/FaceLandmarkShape.h"

namespace quillmark::vision {

namespace {

// Point ranges of the 68-point scheme: the eye on the picture's left, the eye
// on its right, the outer outline of the lips.
constexpr unsigned long leftEyeFirst = 36, leftEyeEnd = 42;
constexpr unsigned long rightEyeFirst = 42, rightEyeEnd = 48;
constexpr unsigned long outerLipsFirst = 48, outerLipsEnd = 60;
constexpr unsigned long noseFirst = 27, noseEnd = 36;
// The middle of the face: top of the nose bridge, nose tip, the middle of
// both lips, the chin.
constexpr unsigned long medianPoints[] = {27, 30, 33, 51, 57, 8};
constexpr unsigned long schemeSize = 68;

NormalizedPoint normalized(const dlib::point& p, const dlib::rectangle& box) {
    const double width = box.right() + 1 - box.left();
    const double height = box.bottom() + 1 - box.top();
    return {(p.x() - box.left()) / width, 1.0 - (p.y() - box.top()) / height};
}

std::vector<NormalizedPoint> outline(const dlib::full_object_detection& shape, const dlib::rectangle& box,
                                     unsigned long first, unsigned long end) {
    std::vector<NormalizedPoint> points;
    if (shape.num_parts() < end)
        return points;
    for (unsigned long i = first; i < end; ++i)
        points.push_back(normalized(shape.part(i), box));
    return points;
}

std::vector<NormalizedPoint> medianLine(const dlib::full_object_detection& shape,
                                        const dlib::rectangle& box) {
    std::vector<NormalizedPoint> points;
    if (shape.num_parts() < schemeSize)
        return points;
    for (unsigned long i : medianPoints)
        points.push_back(normalized(shape.part(i), box));
    return points;
}

} // namespace

FaceLandmarkRegions landmarkRegions(const dlib::full_object_detection& shape, const dlib::rectangle& box) {
    return {outline(shape, box, leftEyeFirst, leftEyeEnd), outline(shape, box, rightEyeFirst, rightEyeEnd),
            outline(shape, box, outerLipsFirst, outerLipsEnd), outline(shape, box, noseFirst, noseEnd),
            medianLine(shape, box)};
}

} // namespace quillmark::vision
