/*
 * Turns one grabbed picture into a ScoredGrab. measuredGrab samples the pixels and asks the vision
 * layer for attention saliency and faces. It copies the pixel and face scores into the grab and
 * leaves motion and both penalties at 0. scoreAgainst then fills motion and the transition penalty
 * from the previous still's sample, so it must run after measuredGrab. scoredGrab chains the two
 * for a bare image, and the other members forward to the free pixel-statistics functions.
 */
#include "analysis/frames/MediaAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "platform/vision/AttentionSaliency.h"

namespace quillmark {

PixelSample MediaAnalyzer::pixelSample(const QImage& picture) {
    return quillmark::pixelSample(picture);
}

// Sums box width times height of at most the first two salient objects, scales by 2.4 and caps at
// 1. For example, boxes 0.2×0.5 and 0.1×0.3 give 0.13, which becomes 0.312. No result or an empty
// list gives 0.
double MediaAnalyzer::attentionSaliency(const QImage& picture) {
    const auto objects = vision::attentionSalientObjects(picture);
    if (!objects || objects->empty())
        return 0;
    double area = 0;
    const std::size_t counted = std::min<std::size_t>(objects->size(), 2);
    for (std::size_t i = 0; i < counted; ++i)
        area += (*objects)[i].boundingBox.width * (*objects)[i].boundingBox.height;
    return finiteUnit(std::min(2.4 * area, 1.0));
}

PixelScores MediaAnalyzer::pixelScores(int width, int height, const std::vector<double>& luma,
                                       double saliency) {
    return quillmark::pixelScores(width, height, luma, saliency);
}

double MediaAnalyzer::motionScore(const std::vector<double>& luma, const std::vector<double>& previous) {
    return quillmark::motionScore(luma, previous);
}

double MediaAnalyzer::histogramDistance(const std::vector<double>& histogram,
                                        const std::vector<double>& previous) {
    return quillmark::histogramDistance(histogram, previous);
}

ScoredGrab MediaAnalyzer::scoredGrab(const QImage& image, double seconds,
                                     const std::optional<PixelSample>& previous) {
    // Dereferenced without a check: with held set to nullopt the early return in measuredGrab
    // cannot trigger, so a value is present here.
    ScoredGrab grab = *measuredGrab(GrabbedPicture{std::nullopt, image, seconds});
    scoreAgainst(grab, previous);
    return grab;
}

std::optional<ScoredGrab> MediaAnalyzer::measuredGrab(const GrabbedPicture& picture) {
    ScoredGrab grab;
    // A held picture whose image is null is dropped as nullopt. An unheld null image goes on and
    // is measured as an all-zero luma sample.
    grab.image = picture.picture();
    if (picture.held && grab.image.isNull())
        return std::nullopt;
    grab.seconds = picture.seconds;
    grab.held = picture.held;
    grab.pixels = pixelSample(grab.image);
    const double saliency = attentionSaliency(grab.image);
    const PixelScores pixels = pixelScores(grab.pixels.width, grab.pixels.height, grab.pixels.luma, saliency);
    FaceScores faces = faceScores(grab.image);
    grab.scores.sharpness = pixels.sharpness;
    grab.scores.exposure = pixels.exposure;
    grab.scores.faceQuality = faces.faceQuality;
    grab.scores.saliency = pixels.saliency;
    // Motion and the transition penalty need the previous sample, so they start at 0 and are left
    // for scoreAgainst.
    grab.scores.motion = 0;
    grab.scores.aesthetic = pixels.aesthetic;
    grab.scores.duplicatePenalty = 0;
    grab.scores.transitionPenalty = 0;
    grab.scores.eyesOpen = faces.eyesOpen;
    grab.scores.lumaMean = pixels.lumaMean;
    grab.scores.smileLift = faces.smileLift;
    grab.prints = std::move(faces.prints);
    grab.faces = std::move(faces.faces);
    return grab;
}

void MediaAnalyzer::scoreAgainst(ScoredGrab& grab, const std::optional<PixelSample>& previous) {
    // Without a previous sample both comparison scores are reset to 0, so the first grab of a
    // series carries no motion or transition penalty.
    if (!previous) {
        grab.scores.motion = 0;
        grab.scores.transitionPenalty = 0;
        return;
    }
    grab.scores.motion = motionScore(grab.pixels.luma, previous->luma);
    // The histogram distance becomes a penalty only from 0.28 up, and it grows as the weaker of
    // this grab's sharpness and exposure falls.
    grab.scores.transitionPenalty = transitionPenalty(
        histogramDistance(grab.pixels.histogram, previous->histogram), grab.scores.sharpness,
        grab.scores.exposure);
}

} // namespace quillmark
