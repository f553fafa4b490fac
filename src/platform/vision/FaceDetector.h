#pragma once

// Faces of a picture: dlib's HOG frontal face detector, and for landmarks the
// 68-point shape model of libdlib-data, loaded once per process and shared by
// every thread. Pictures are reduced to a working size before detection, so a
// call costs about the same for any picture size; small pictures are enlarged
// once so that faces of about 40 pixels are still found.

#include <optional>
#include <vector>

#include <QImage>

#include "platform/vision/VisionGeometry.h"

namespace quillmark::vision {

// Outlines of one face, each point normalised to the face's bounding box
// (origin at the bottom left, y up).
struct FaceLandmarkRegions {
    std::vector<NormalizedPoint> leftEye;    // the eye on the picture's left
    std::vector<NormalizedPoint> rightEye;   // the eye on the picture's right
    std::vector<NormalizedPoint> outerLips;  // outer outline of the mouth
    std::vector<NormalizedPoint> nose;       // bridge and lower outline of the nose
    std::vector<NormalizedPoint> medianLine; // the face's middle, from the nose bridge to the chin
    bool operator==(const FaceLandmarkRegions&) const = default;
};

struct FaceObservation {
    // The face rectangle normalised to the picture, origin at the bottom left.
    NormalizedRect boundingBox;
    // How well the face is captured, 0...1. This layer does not measure it,
    // so it is always empty.
    std::optional<double> faceCaptureQuality;
    // Present when landmarks were asked for and the shape model is available.
    std::optional<FaceLandmarkRegions> landmarks;
    bool operator==(const FaceObservation&) const = default;
};

// Face rectangles, largest detector score first (the detector's own order).
// None when the picture is null.
std::optional<std::vector<FaceObservation>> detectFaceRectangles(const QImage& picture);

// The same faces with their landmarks, from one detection. None when the
// picture is null or the landmark model cannot be loaded.
std::optional<std::vector<FaceObservation>> detectFaceLandmarks(const QImage& picture);

// True when the landmark model file can be loaded (it is loaded by this call
// when it was not yet).
bool landmarkModelAvailable();

} // namespace quillmark::vision
