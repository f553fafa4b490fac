#include "platform/vision/FaceDetector.h"

#include <algorithm>

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>
#include <dlib/opencv/cv_image.h>

#include "platform/vision/FaceLandmarkShape.h"
#include "platform/vision/VisionPixels.h"

namespace quillmark::vision {

namespace {

// Longest side the detector works on: HOG costs grow with the pixel count,
// and faces that matter on a still are well above the detector's 80-pixel
// window at this size.
constexpr int detectionSide = 640;
// Pictures this small are enlarged to twice the size so that faces of about
// 40 pixels are found too.
constexpr int enlargeAtOrBelow = 360;

dlib::frontal_face_detector& threadDetector() {
    // The detector is made from data compiled into dlib, which takes most of
    // a second to unpack: it is unpacked once, and each thread copies it,
    // since a detector keeps scratch buffers while it scans.
    static const dlib::frontal_face_detector unpacked = dlib::get_frontal_face_detector();
    thread_local dlib::frontal_face_detector detector = unpacked;
    return detector;
}

struct WorkingPicture {
    cv::Mat gray;
    double scale = 1; // working pixels per picture pixel
};

WorkingPicture workingPicture(const QImage& picture) {
    WorkingPicture working;
    const cv::Mat gray = detail::grayMatrix(picture);
    const int longer = std::max(gray.cols, gray.rows);
    int target = longer;
    if (longer > detectionSide)
        target = detectionSide;
    else if (longer <= enlargeAtOrBelow)
        target = longer * 2;
    working.gray = detail::resizedToLongerSide(gray, target, working.scale);
    return working;
}

std::optional<std::vector<FaceObservation>> detect(const QImage& picture, bool withLandmarks) {
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return std::nullopt;
    const dlib::shape_predictor* model = nullptr;
    if (withLandmarks) {
        model = detail::landmarkModel();
        if (!model)
            return std::nullopt;
    }
    const WorkingPicture working = workingPicture(picture);
    dlib::cv_image<unsigned char> image(working.gray);
    const std::vector<dlib::rectangle> found = threadDetector()(image);

    const double width = picture.width();
    const double height = picture.height();
    std::vector<FaceObservation> faces;
    faces.reserve(found.size());
    for (const dlib::rectangle& box : found) {
        // Box edges in picture pixels (dlib's right and bottom are inclusive).
        const double left = box.left() / working.scale;
        const double top = box.top() / working.scale;
        const double boxWidth = (box.right() + 1 - box.left()) / working.scale;
        const double boxHeight = (box.bottom() + 1 - box.top()) / working.scale;
        FaceObservation face;
        face.boundingBox = {left / width, 1.0 - (top + boxHeight) / height, boxWidth / width,
                            boxHeight / height};
        if (model) {
            const dlib::full_object_detection shape = (*model)(image, box);
            face.landmarks = landmarkRegions(shape, box);
        }
        faces.push_back(std::move(face));
    }
    return faces;
}

} // namespace

std::optional<std::vector<FaceObservation>> detectFaceRectangles(const QImage& picture) {
    return detect(picture, false);
}

std::optional<std::vector<FaceObservation>> detectFaceLandmarks(const QImage& picture) {
    return detect(picture, true);
}

bool landmarkModelAvailable() {
    return detail::landmarkModel() != nullptr;
}

} // namespace quillmark::vision
