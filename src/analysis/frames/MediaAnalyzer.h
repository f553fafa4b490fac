#pragma once

// The still analysis of one master: a MediaAnalyzer is made for a run with
// the longest side of its thumbnails; the run grabs pictures through the
// media layer's frame grabber, scores them, writes thumbnails and keeps
// full-resolution copies beside them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

#include <QImage>

#include "analysis/frames/MediaAnalysisResult.h"
#include "analysis/frames/PixelStatistics.h"
#include "platform/foundation/Clock.h"
#include "model/FrameScores.h"
#include "platform/media/HeldPicture.h"
#include "platform/vision/VisionGeometry.h"

namespace quillmark {

namespace media {
class FrameGrabber;
}

// A picture of the master and the time it shows: held by the run's grabber
// for conversion later, or, when the grabber failed and the decoder of record
// answered, already converted.
struct GrabbedPicture {
    std::optional<media::HeldPicture> held;
    QImage image;
    double seconds = 0;

    // The picture at the grabber's size (converted now when only held); null
    // when it cannot be converted.
    QImage picture() const;
};

// One grabbed picture with its time, sample, scores and face prints.
struct ScoredGrab {
    QImage image;       // as grabbed (at most the run grabber's size)
    double seconds = 0; // the master time the picture shows
    PixelSample pixels;
    FrameScores scores;                            // duplicatePenalty 0
    std::vector<std::vector<std::uint8_t>> prints; // face prints, in detection order
    std::vector<vision::NormalizedRect> faces;     // every face found, in detection order
    std::optional<media::HeldPicture> held;        // the full picture, when the grabber holds it
};

// What the face requests make of one picture.
struct FaceScores {
    double faceQuality = 0;
    double eyesOpen = 1;
    std::optional<double> smileLift;
    std::vector<std::vector<std::uint8_t>> prints;
    std::vector<vision::NormalizedRect> faces;
};

class MediaAnalyzer {
  public:
    // --- grabs, thumbnails and scores ---

    // Longest side of a thumbnail; never below 160.
    explicit MediaAnalyzer(double thumbnailMaximumDimension);

    double thumbnailMaximumDimension() const { return thumbnailMaximumDimension_; }

    // The largest grab the run's grabber hands out (each side), and the time
    // slack it is given around a requested time.
    static constexpr int grabMaximumSide = 640;
    static constexpr double grabTolerance = 0.05;
    // A grab that has not answered within this many seconds counts as none.
    static constexpr double grabTimeLimit = 2.8;

    // The clock that judges the grab time limit (the system clock unless a
    // test sets another; it must outlive the analyzer).
    void setClock(const Clock& clock) { clock_ = &clock; }

    // A new, empty folder "Thumbnails/<new UUID>" inside the cache root (the
    // given folder, else the application's cache folder). Throws
    // MediaAnalyzerError::cannotCreateCache.
    static std::filesystem::path makeThumbnailFolder(const std::optional<std::filesystem::path>& cacheFolder);

    // The picture at `seconds` from the run's grabber (held, not yet
    // converted), with the time it shows; the decoder fallback of
    // StillPixels::readFrame when the grabber fails; none when neither gives
    // a picture. Throws only Cancelled.
    static std::optional<GrabbedPicture> grabPicture(media::FrameGrabber& grabber,
                                                     const std::filesystem::path& url, double seconds);
    // grabPicture, given up (none) when it took longer than the grab time limit.
    std::optional<GrabbedPicture> timedGrab(media::FrameGrabber& grabber, const std::filesystem::path& url,
                                            double seconds) const;

    // The pictures of the window around `around`: probes at around − 0.2,
    // around, around + 0.2 inside [from, to], one more after a failed grab at
    // the moment itself. Only decodes; the pictures are converted when
    // measured. Throws nothing but Cancelled.
    std::vector<GrabbedPicture> windowPictures(const std::filesystem::path& url, media::FrameGrabber& grabber,
                                               double around, double from, double to) const;
    // The best of a window's measured pictures against the frame analysed
    // before (see scoredGrab); with a person print, only pictures showing
    // that person count.
    static std::optional<ScoredGrab> bestOfWindow(std::vector<ScoredGrab> measured,
                                                  const std::optional<PixelSample>& previous,
                                                  const std::optional<std::vector<std::uint8_t>>& person);
    // The best scored picture of the window around `around`: windowPictures,
    // each measured, then bestOfWindow. Throws nothing but Cancelled, when
    // the grabber's stop was requested.
    std::optional<ScoredGrab> bestGrab(const std::filesystem::path& url, media::FrameGrabber& grabber,
                                       const std::optional<PixelSample>& previous,
                                       const std::optional<std::vector<std::uint8_t>>& person, double around,
                                       double from, double to) const;

    // The grabbed picture corrected to the master's display aspect, in sRGB.
    static QImage normalizedPicture(const QImage& picture, double displayWidth, double displayHeight);

    // Writes the picture as a JPEG thumbnail of at most the thumbnail size.
    // Throws MediaAnalyzerError::cannotWriteThumbnail.
    void writeThumbnail(const QImage& picture, const std::filesystem::path& url) const;

    // Keeps a full-resolution copy of the picture at `seconds` in "Full"
    // beside the thumbnail, unless one is there already. `held`, when given,
    // is the picture the run's grabber holds for that time (no decode);
    // otherwise the master is opened for this grab. Throws nothing.
    static void storeFullResolutionStill(const std::filesystem::path& master,
                                         const std::filesystem::path& thumbnail, double seconds,
                                         double displayWidth, double displayHeight,
                                         const media::HeldPicture* held = nullptr);

    // The sample of a picture (96 × 54 luma, histogram, hash).
    static PixelSample pixelSample(const QImage& picture);
    // Attention saliency of a picture in 0...1 (2.4 × the area of at most two
    // salient regions); 0 when it cannot be measured.
    static double attentionSaliency(const QImage& picture);
    static PixelScores pixelScores(int width, int height, const std::vector<double>& luma, double saliency);
    // Face quality, eyes open, smile lift and face prints of a picture.
    static FaceScores faceScores(const QImage& picture);
    static double motionScore(const std::vector<double>& luma, const std::vector<double>& previous);
    static double histogramDistance(const std::vector<double>& histogram,
                                    const std::vector<double>& previous);
    // Every measure of one grabbed picture, against the sample of the frame
    // analysed before it (motion and transition 0 without one).
    static ScoredGrab scoredGrab(const QImage& image, double seconds,
                                 const std::optional<PixelSample>& previous);
    // The measures that need no earlier frame (motion and transition 0);
    // safe on any thread. A picture that cannot be converted gives none.
    static std::optional<ScoredGrab> measuredGrab(const GrabbedPicture& picture);
    // Adds the motion and transition measures against the earlier frame.
    static void scoreAgainst(ScoredGrab& grab, const std::optional<PixelSample>& previous);

    // --- still analysis run ---

    // Turns a master into scored stills with thumbnails, duplicate marks,
    // hero picks, motion candidates and action beats. Synchronous: run it on
    // a worker. `progress` and `options.onFrames` are called on the analysis
    // thread (preparation reports on the preparation's threads); the caller
    // hops to its own thread. Throws MediaAnalyzerError, the preparation's or
    // the media layer's error, or Cancelled once `stop` is requested.
    MediaAnalysisResult analyze(const std::filesystem::path& url, const MediaAnalysisOptions& options,
                                const AnalysisProgress& progress = {}, std::stop_token stop = {}) const;

  private:
    // Whether one of the prints shows the person of `person`.
    static bool showsPerson(const std::vector<std::uint8_t>& person,
                            const std::vector<std::vector<std::uint8_t>>& prints);

    double thumbnailMaximumDimension_ = 160;
    const Clock* clock_ = nullptr;
};

} // namespace quillmark
