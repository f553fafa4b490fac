#pragma once

// The on-device face and tag toolbox: finds faces on a still with their
// feature prints, compares prints and matches faces to named people,
// measures smiles, fetches the pictures these work on, and tags a still with
// scene, tone, mood and colour words under a time limit. Nothing is kept
// between calls and every operation may run on any thread; none throws.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "analysis/frames/LocalMediaTaggerDeadlines.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/FacePrint.h"
#include "platform/vision/SceneClassifier.h"
#include "platform/vision/VisionGeometry.h"

namespace quillmark::LocalMediaTagger {

using FacePrint = std::vector<std::uint8_t>;

// Two prints show the same person when their distance is at most this; the
// value belongs to the face layer's descriptor.
inline constexpr float matchThreshold = vision::samePersonDistance;

// Share of the face rectangle's shorter side added on every side of a crop.
inline constexpr double facePadding = 0.18;

struct DetectedFace {
    vision::NormalizedRect boundingBox; // normalised to the picture, origin bottom left
    FacePrint printData;                // print of the padded face crop
    bool operator==(const DetectedFace&) const = default;
};

// --- pictures ---

// The first image of a still file; none for an empty path, a missing file or
// one that does not decode.
std::optional<QImage> image(const std::string& atPath);

// The picture near `at` seconds (negative reads as 0) of a video file, upright
// and at most 640 × 640, with 0.2 s of slack each way; none on failure.
std::optional<QImage> grabFrame(const std::filesystem::path& from, double at);

// A copy whose longer side is `maxDimension`, or the picture itself when that
// is 0 or less or not smaller than the longer side.
QImage downscaled(const QImage& picture, int maxDimension);

// --- faces ---

// The faces of a picture that have a usable crop and print, in detection order.
std::vector<DetectedFace> detectFaces(const QImage& picture);
// The same for faces already found on this picture (no second detection).
std::vector<DetectedFace> detectFaces(const QImage& picture,
                                      const std::vector<vision::FaceObservation>& faces);

// The print of the whole picture given (callers pass a face crop).
std::optional<FacePrint> featurePrint(const QImage& faceCrop);

// The face rectangle padded by 0.18 of its shorter side, rounded outward and
// clipped to the picture; none when 8 pixels or less wide or tall.
std::optional<QImage> cropFace(const QImage& picture, const vision::NormalizedRect& normalizedRect);
// The pixel rectangle of that crop (top-left origin), before the size check.
QRect faceCropRect(int width, int height, const vision::NormalizedRect& normalizedRect);

std::optional<float> printDistance(const FacePrint& first, const FacePrint& second);
bool isSamePerson(const FacePrint& first, const FacePrint& second);

// The id of the named person whose print is nearest, when within the match
// threshold; the earlier person wins a tie.
std::optional<Uuid> matchPeople(const FacePrint& facePrints, const std::vector<NamedPerson>& people);

// True as soon as one print of the list is within the match threshold.
bool matchesAny(const FacePrint& print, const std::vector<FacePrint>& among);

// The smile measure of a still: 0 when no face has a usable mouth, none when
// the landmarks cannot be read.
std::optional<double> smileLift(const QImage& picture);

// --- tags ---

using TagContinuation = std::function<void(std::vector<std::string>)>;

// One per search, shared by its tag task and its time-out task: the first
// to finish hands its list to the waiting continuation, exactly once.
struct TagResume {
    std::mutex lock;
    TagContinuation continuation;

    void finish(std::vector<std::string> tags);
};

// The tags of the picture, or an empty list when `within` seconds (at least
// 0.05) pass first. Blocks the caller; the late work is not interrupted.
// Faces already found on the picture are not looked for again.
std::vector<std::string> searchTags(const QImage& picture, double within,
                                    const vision::KnownFaces& faces = std::nullopt);

// Stores the continuation in `resume`, then starts the tag task and the
// time-out task on `deadlines` and returns at once.
void startTagTask(TagContinuation continuation, const std::shared_ptr<TagResume>& resume,
                  const QImage& picture, double limit, const vision::KnownFaces& faces = std::nullopt,
                  TagDeadlines& deadlines = TagDeadlines::shared());

// Waits for tag tasks that outlived their searches. Called before the
// application object goes away: the tasks scale pictures on its thread pool.
void waitForTagTasks();

// Scene tags (at most 5), tone and mood words and up to 3 colour names, merged.
std::vector<std::string> imageTags(const QImage& picture, const vision::KnownFaces& faces = std::nullopt);

// Cleaned scene tags of the classifier, best first, at most `limit`.
std::vector<std::string> sceneTags(const QImage& picture, int limit,
                                   const vision::KnownFaces& faces = std::nullopt);
// The same from given classifications (confidence at least 0.25).
std::vector<std::string> sceneTags(const std::vector<vision::SceneClassification>& observations, int limit);

// A classifier identifier made into a tag, or none when it is rejected.
std::optional<std::string> cleanTag(const std::string& identifier);

} // namespace quillmark::LocalMediaTagger
