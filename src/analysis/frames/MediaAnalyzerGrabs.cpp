/*
 * Grabs candidate pictures around a time, picks the best of a window and writes the chosen still
 * to disk. windowPictures probes several times through timedGrab, which asks the frame grabber
 * first and falls back to StillPixels::readFrame. bestOfWindow scores each measured grab against
 * the previously chosen still and keeps the highest total, optionally only among grabs showing a
 * given person. normalizedPicture fixes aspect and colour space before writeThumbnail scales the
 * picture down. storeFullResolutionStill keeps a full-size JPEG at a path derived from the
 * thumbnail.
 */
#include "analysis/frames/MediaAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>

#include <QColorSpace>

#include "analysis/frames/LocalMediaTagger.h"
#include "analysis/frames/MediaAnalyzerError.h"
#include "analysis/frames/MomentWindows.h"
#include "analysis/frames/StillRanking.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Uuid.h"
#include "platform/image/BgraImage.h"
#include "platform/image/ImageFiles.h"
#include "platform/image/ImageResize.h"
#include "platform/media/FrameGrabber.h"
#include "platform/system/XdgFolders.h"
#include "stills/pictures/FullResolution.h"
#include "stills/pictures/StillFrames.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillPaths.h"

namespace fs = std::filesystem;

namespace quillmark {

namespace {

constexpr double probeOffset = 0.2;
constexpr double extraProbeDelay = 0.4;
constexpr double extraProbeMargin = 0.05;

} // namespace

// A non-finite size falls back to 160 and smaller sizes are raised to it, so a request of 100
// gives 160 while 512 stays 512.
MediaAnalyzer::MediaAnalyzer(double thumbnailMaximumDimension)
    : thumbnailMaximumDimension_(
          std::isfinite(thumbnailMaximumDimension) ? std::max(thumbnailMaximumDimension, 160.0) : 160.0),
      clock_(&systemClock()) {}

// Each call makes a fresh folder named by a random UUID under Thumbnails, in the given cache
// folder or the default one.
fs::path MediaAnalyzer::makeThumbnailFolder(const std::optional<fs::path>& cacheFolder) {
    const fs::path root = cacheFolder ? *cacheFolder : quillmarkCacheFolder();
    const fs::path folder = root / "Thumbnails" / Uuid::random().toString();
    std::error_code error;
    fs::create_directories(folder, error);
    // A creation error, a failed check, or a path that exists but is not a directory all throw
    // cannotCreateCache.
    if (error || !fs::is_directory(folder, error))
        throw MediaAnalyzerError::cannotCreateCache();
    return folder;
}

// A decoded image is returned as is, and so is the null image when nothing is held. Otherwise the
// held frame is converted on demand, and a failed conversion yields a null image rather than an
// exception.
QImage GrabbedPicture::picture() const {
    if (!image.isNull() || !held)
        return image;
    try {
        return image::imageFromBgra(held->picture());
    } catch (const std::exception&) {
        return {};
    }
}

// Cancelled is rethrown so a stop ends the run; any other grabber error falls through to
// StillPixels::readFrame.
std::optional<GrabbedPicture> MediaAnalyzer::grabPicture(media::FrameGrabber& grabber, const fs::path& url,
                                                         double seconds) {
    try {
        if (auto picture = grabber.hold(seconds)) {
            // The held frame's own time is used when finite, since the grabber may land near the
            // request; the fallback reader always reports the requested time.
            const double shown = std::isfinite(picture->seconds()) ? picture->seconds() : seconds;
            return GrabbedPicture{std::move(picture), QImage(), shown};
        }
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        // The decoder of record tries on its own.
    }
    if (auto picture = StillPixels::readFrame(url, seconds))
        return GrabbedPicture{std::nullopt, std::move(*picture), seconds};
    return std::nullopt;
}

std::optional<GrabbedPicture> MediaAnalyzer::timedGrab(media::FrameGrabber& grabber, const fs::path& url,
                                                       double seconds) const {
    // The grab is not interrupted: a late answer is waited for and dropped,
    // so the next grab never overlaps it.
    const Clock::TimePoint started = clock_->now();
    auto picture = grabPicture(grabber, url, seconds);
    // grabTimeLimit is in seconds. A grab that took longer by the injected clock counts as missing
    // even though it produced a picture.
    const auto limit =
        std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(grabTimeLimit));
    if (clock_->now() - started > limit)
        return std::nullopt;
    return picture;
}

std::vector<GrabbedPicture> MediaAnalyzer::windowPictures(const fs::path& url, media::FrameGrabber& grabber,
                                                          double around, double from, double to) const {
    std::vector<GrabbedPicture> pictures;
    for (double probe : probeTimes(around, from, to, probeOffset)) {
        auto picture = timedGrab(grabber, url, probe);
        // Only the probe at the centre time gets a second try, 0.4 s later but kept 0.05 s before
        // the window end. Centred at 10 with the window ending at 10.3, the retry is at 10.25.
        if (!picture && probe == around)
            picture = timedGrab(grabber, url, std::min(around + extraProbeDelay, to - extraProbeMargin));
        if (picture)
            pictures.push_back(std::move(*picture));
    }
    return pictures;
}

// Every grab is scored against the previous still first, even those then skipped. With a person
// print, grabs without a match are skipped, so no match yields nullopt. Because only a strictly
// higher total replaces the best, ties keep the earlier grab, and the first candidate is taken
// whatever its total.
std::optional<ScoredGrab> MediaAnalyzer::bestOfWindow(std::vector<ScoredGrab> measured,
                                                      const std::optional<PixelSample>& previous,
                                                      const std::optional<std::vector<std::uint8_t>>& person) {
    std::optional<ScoredGrab> best;
    double bestTotal = 0;
    for (ScoredGrab& scored : measured) {
        scoreAgainst(scored, previous);
        if (person && !showsPerson(*person, scored.prints))
            continue;
        const double scoredTotal = total(scored.scores);
        if (!best || scoredTotal > bestTotal) {
            bestTotal = scoredTotal;
            best = std::move(scored);
        }
    }
    return best;
}

std::optional<ScoredGrab> MediaAnalyzer::bestGrab(const fs::path& url, media::FrameGrabber& grabber,
                                                  const std::optional<PixelSample>& previous,
                                                  const std::optional<std::vector<std::uint8_t>>& person,
                                                  double around, double from, double to) const {
    std::vector<ScoredGrab> measured;
    // Pictures that measuredGrab cannot measure are dropped before the choice.
    for (const GrabbedPicture& picture : windowPictures(url, grabber, around, from, to))
        if (auto scored = measuredGrab(picture))
            measured.push_back(std::move(*scored));
    return bestOfWindow(std::move(measured), previous, person);
}

bool MediaAnalyzer::showsPerson(const std::vector<std::uint8_t>& person,
                                const std::vector<std::vector<std::uint8_t>>& prints) {
    return LocalMediaTagger::matchesAny(person, prints);
}

QImage MediaAnalyzer::normalizedPicture(const QImage& picture, double displayWidth, double displayHeight) {
    QImage shown = picture;
    // The picture is resized only when displayAspectSize gives a size, which corrects non-square
    // pixels to the display shape.
    if (const auto size =
            StillPixels::displayAspectSize(picture.width(), picture.height(), displayWidth, displayHeight))
        shown = StillPixels::resized(picture, size->width, size->height);
    // A picture without a valid colour space is left untouched here.
    if (shown.colorSpace().isValid() && shown.colorSpace() != QColorSpace(QColorSpace::SRgb))
        shown.convertToColorSpace(QColorSpace::SRgb);
    // If the RGB32 conversion fails, the resized picture is returned in its own format.
    QImage rendered = shown.convertToFormat(QImage::Format_RGB32);
    if (rendered.isNull())
        return shown;
    rendered.setColorSpace(QColorSpace::SRgb);
    return rendered;
}

void MediaAnalyzer::writeThumbnail(const QImage& picture, const fs::path& url) const {
    if (picture.isNull())
        throw MediaAnalyzerError::cannotWriteThumbnail();
    // s is the shrink factor. With a 160 limit and a 640×360 picture, s is 0.25 and the thumbnail
    // is 160×90. Pictures already within the limit are written at their own size, and a shrunk
    // side is never below 1 pixel.
    const double s = thumbnailMaximumDimension_ / std::max(picture.width(), picture.height());
    const double c = std::min(s, 1.0);
    QImage written = picture;
    if (s < 1) {
        const int width = std::max(static_cast<int>(c * picture.width()), 1);
        const int height = std::max(static_cast<int>(c * picture.height()), 1);
        written = image::resizedImage(picture, width, height);
        if (written.isNull())
            throw MediaAnalyzerError::cannotWriteThumbnail();
    }
    if (!written.colorSpace().isValid())
        written.setColorSpace(QColorSpace::SRgb);
    // A non-empty result from writeJpeg is treated as failure.
    if (!image::writeJpeg(written, url, StillPixels::thumbnailQuality).empty())
        throw MediaAnalyzerError::cannotWriteThumbnail();
}

// Nothing is done when no full-still path derives from the thumbnail or that file already exists.
// Every later failure is silent, leaving the thumbnail on its own.
void MediaAnalyzer::storeFullResolutionStill(const fs::path& master, const fs::path& thumbnail,
                                             double seconds, double displayWidth, double displayHeight,
                                             const media::HeldPicture* held) {
    const auto full = StillPixels::fullStillURL(thumbnail.string());
    if (!full)
        return;
    std::error_code error;
    if (fs::exists(*full, error))
        return;
    // The track's display size is the reference that isFullResolution checks the picture against.
    const int masterWidth = static_cast<int>(std::lround(std::abs(displayWidth)));
    const int masterHeight = static_cast<int>(std::lround(std::abs(displayHeight)));
    std::optional<QImage> picture;
    if (held != nullptr) {
        try {
            // The held frame is asked for at its full size (0, 0) first; the master is only
            // reopened when that fails or yields nothing.
            picture = image::imageFromBgra(held->picture(0, 0));
        } catch (const std::exception&) {
            // The master is opened for this grab instead.
        }
    }
    if (!picture || picture->isNull())
        picture = StillPixels::grabFrame(master, seconds, 0, 0);
    if (!picture || picture->isNull())
        return;
    if (!StillPixels::isFullResolution(picture->width(), picture->height(), masterWidth, masterHeight))
        return;
    try {
        StillPixels::writeJPEG(normalizedPicture(*picture, displayWidth, displayHeight), *full,
                               StillPixels::fullResolutionQuality);
    } catch (const std::exception&) {
        // A copy that cannot be written is simply not kept.
    }
}

} // namespace quillmark
