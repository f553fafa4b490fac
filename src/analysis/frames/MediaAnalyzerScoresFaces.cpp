/*
 * Scores the faces of one picture from the vision landmark request. Each face adds a quality made
 * of capture quality, size and centring, plus its box, its eye openness, and its lips paired with
 * its box area. The picture keeps the best face quality and the least open eyes. The smile lift is
 * measured over all mouths together, and face prints come from the local tagger run on the same
 * observations.
 */
#include "analysis/frames/MediaAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "analysis/frames/ExpressionMeasures.h"
#include "analysis/frames/LocalMediaTagger.h"
#include "platform/vision/FaceDetector.h"

namespace quillmark {

namespace {

// Weight of the capture quality when a face carries none.
constexpr double missingCaptureQuality = 0.325;

// For example, a centred face of area 0.1 with capture quality 0.8 gives 0.52 + 0.25 + 0.1 = 0.87.
// Size is full from about 0.098 of the frame (√area ≥ 1/3.2), and centring falls to its floor of
// 0.035 once the face is 0.8125 from the middle.
double faceQualityOf(const vision::FaceObservation& face) {
    const vision::NormalizedRect& box = face.boundingBox;
    const double capture = face.faceCaptureQuality ? 0.65 * *face.faceCaptureQuality : missingCaptureQuality;
    const double size = 0.25 * std::min(3.2 * std::sqrt(box.width * box.height), 1.0);
    const double centring = 0.1 * std::max(1 - 0.8 * std::hypot(box.midX() - 0.5, box.midY() - 0.5), 0.35);
    return capture + size + centring;
}

} // namespace

FaceScores MediaAnalyzer::faceScores(const QImage& picture) {
    FaceScores scores;
    const auto faces = vision::detectFaceLandmarks(picture);
    if (!faces)
        return scores; // no face request could run: quality 0, eyes open, no smile measure
    std::vector<SmileFaceEntry> mouths;
    for (const vision::FaceObservation& face : *faces) {
        scores.faceQuality = std::max(scores.faceQuality, faceQualityOf(face));
        scores.faces.push_back(face.boundingBox);
        const LandmarkPoints none;
        const auto& marks = face.landmarks;
        // A face without landmarks is measured with empty point sets. Keeping the minimum means
        // one face with closed eyes lowers the score of the whole picture.
        scores.eyesOpen = std::min(
            scores.eyesOpen, eyeOpenness(marks ? marks->leftEye : none, marks ? marks->rightEye : none));
        mouths.push_back({face.boundingBox.width * face.boundingBox.height, marks ? marks->outerLips : none});
    }
    // No smile measure counts as a lift of 0.
    scores.smileLift = smileLiftMeasure(mouths).value_or(0.0);
    // Prints are taken from the tagger's results for the observations already detected, not from a
    // second detection.
    for (auto& face : LocalMediaTagger::detectFaces(picture, *faces))
        scores.prints.push_back(std::move(face.printData));
    return scores;
}

} // namespace quillmark
