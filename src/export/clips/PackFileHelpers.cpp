/*
 * Names, writes and gathers the files of a content pack: unique and readable file names, time
 * labels, paths relative to the pack root, still image writing, frame grabs, saved-grant images,
 * cropped and upscaled stills, and a copy that replaces its destination. FrameGenerator keeps one
 * frame grabber, created on the first hold and dropped whenever its tolerance changes. copyFrame
 * chains the grab paths: the grabber first, then once more with 0.05 s of slack, then a direct
 * decode through StillPixels::readFrame, which also sets the reported time.
 */
#include "export/clips/PackFileHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include <QImageWriter>

#include <fmt/format.h>

#include "export/clips/MediaExporterError.h"
#include "model/FileNames.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/image/BgraImage.h"
#include "platform/image/ImageFiles.h"
#include "platform/media/FrameGrabber.h"
#include "platform/system/grants/Grants.h"
#include "stills/pictures/StillCrop.h"
#include "stills/pictures/StillFrames.h"
#include "stills/upscale/LocalUpscaler.h"
#include "stills/upscale/LocalUpscalerError.h"

namespace quillmark::MediaExporter {

namespace fs = std::filesystem;

// Counts up from 2 until existsQuietly finds nothing at folder/candidate; with "a.mp4" and
// "a.mp4-2" taken the result is "a.mp4-3".
std::string uniqueName(const std::string& name, const fs::path& folder) {
    std::string candidate = name;
    for (int number = 2; existsQuietly(folder / candidate); ++number)
        candidate = fmt::format("{}-{}", name, number);
    return candidate;
}

std::string slug(std::string_view text) {
    std::string folded = fileNamePart(text);
    return folded.empty() ? "quillmark" : folded;
}

// Rounds to whole milliseconds and clamps below the signed 64-bit limit before the cast, which
// would be undefined above it; 3723.4567 s gives 3723457 ms and then "01-02-03-457".
std::string timeLabel(double seconds) {
    constexpr double largest = 9.2e18; // within a signed 64-bit count
    const double rounded = std::isfinite(seconds) ? std::round(seconds * 1000) : 0;
    const std::int64_t ms = rounded <= 0 ? 0 : static_cast<std::int64_t>(std::min(rounded, largest));
    return fmt::format("{:02}-{:02}-{:02}-{:03}", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

std::string relativePath(const fs::path& file, const fs::path& root) {
    // Trailing slashes are trimmed but a lone "/" is kept, so the prefix test adds exactly one
    // separator; root "/a/b/" and file "/a/b/c/d.png" give "c/d.png". The size test needs at least
    // one character after the separator.
    std::string rootText = root.lexically_normal().generic_string();
    while (rootText.size() > 1 && rootText.back() == '/')
        rootText.pop_back();
    const std::string fileText = file.lexically_normal().generic_string();
    if (fileText.size() > rootText.size() + 1 && fileText.starts_with(rootText + "/"))
        return fileText.substr(rootText.size() + 1);
    // Outside the root: the last component, taken from the parent when the normal form ends in a
    // separator and so has no file name.
    fs::path last = file.lexically_normal();
    if (!last.has_filename())
        last = last.parent_path();
    return last.filename().string();
}

std::string stillName(const QuillmarkProject& project, const CandidateFrame& frame, int index,
                      const ExportOptions& options, StillUpscale upscale, int pixelWidth, int pixelHeight,
                      const std::optional<std::string>& label) {
    // The index goes into the request one-based, and the label defaults to "hero" or "still" by
    // frame.isHero.
    StillFileNameRequest request =
        stillFileNameRequest(project, frame.timestamp, frame.cropMode, upscale,
                             options.stillFormat == StillFormat::png, FrameCropSize{pixelWidth, pixelHeight});
    request.label = label ? *label : std::string(frame.isHero ? "hero" : "still");
    request.index = index + 1;
    return stillFileName(request);
}

void writeImage(const QImage& image, const fs::path& to, bool png) {
    // Quality 94 on Qt's 0–100 scale is set only for JPEG; a null image throws the same error as a
    // failed write.
    QImageWriter writer(QString::fromStdString(to.string()), png ? "png" : "jpeg");
    if (!png)
        writer.setQuality(94);
    if (image.isNull() || !writer.write(image))
        throw MediaExporterError::cannotEncodeImage();
}

FrameGenerator::FrameGenerator(fs::path master) : master_(std::move(master)) {}
FrameGenerator::~FrameGenerator() = default;

// The grabber's slack is fixed when it is made, so a different value drops it and the next hold
// builds a new one; setting the same value keeps the grabber.
void FrameGenerator::setToleranceSeconds(double seconds) {
    if (seconds != tolerance_)
        grabber_.reset();
    tolerance_ = seconds;
}

media::HeldPicture FrameGenerator::hold(double seconds) {
    // Created on first use, with the same tolerance before and after the asked time.
    if (!grabber_) {
        media::FrameGrabOptions options;
        options.toleranceBefore = tolerance_;
        options.toleranceAfter = tolerance_;
        grabber_ = std::make_unique<media::FrameGrabber>(master_, options);
    }
    std::optional<media::HeldPicture> picture = grabber_->hold(seconds);
    // An empty result becomes an exception, so callers see one failure path, which holdFrame
    // catches.
    if (!picture)
        throw std::runtime_error("The movie holds no picture at this time.");
    return std::move(*picture);
}

std::pair<QImage, double> FrameGenerator::grab(double seconds) {
    const media::HeldPicture held = hold(seconds);
    return {image::imageFromBgra(held.picture()), held.seconds()};
}

std::optional<media::HeldPicture> holdFrame(FrameGenerator& generator, double seconds) {
    // Two attempts: the first at the current tolerance; after any exception the tolerance becomes
    // 0.05, which rebuilds the grabber when it differed. The 0.05 stays for later calls, and when
    // it was already 0.05 the second attempt uses the same grabber.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            return generator.hold(seconds);
        } catch (const std::exception&) {
            generator.setToleranceSeconds(0.05);
        }
    }
    return std::nullopt;
}

std::optional<QImage> frameImage(const std::optional<media::HeldPicture>& held, const fs::path& master,
                                 double seconds, double& actualTime) {
    // A held picture whose conversion throws falls through to the direct decode below.
    if (held) {
        try {
            QImage picture = image::imageFromBgra(held->picture());
            actualTime = held->seconds();
            return picture;
        } catch (const std::exception&) {
            // decoded but not convertible: the direct decode below answers
        }
    }
    // The reported time is the asked time on a 1/600 s grid, set even when the decode finds
    // nothing: 1.2345 s gives round(740.7) = 741, so 1.235 s.
    actualTime = std::round(seconds * 600) / 600;
    return StillPixels::readFrame(master, seconds);
}

std::optional<QImage> copyFrame(FrameGenerator& generator, const fs::path& master, double seconds,
                                double& actualTime) {
    return frameImage(holdFrame(generator, seconds), master, seconds, actualTime);
}

std::string withFallbackNote(const std::string& message, bool usedPreview, bool usedSavedFullStill) {
    // The preview note wins when both flags are set.
    if (usedPreview)
        return message + ", using the saved preview";
    if (usedSavedFullStill)
        return message + ", using the saved full still";
    return message;
}

std::optional<QImage> loadImage(const std::optional<std::vector<std::uint8_t>>& bookmark) {
    if (!bookmark)
        return std::nullopt;
    try {
        const ResolvedGrant resolved = resolveGrant(*bookmark);
        // A grant that resolves but is stale gives none; any exception from resolving or reading
        // also becomes none.
        if (resolved.isStale)
            return std::nullopt;
        return image::readImage(resolved.path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::pair<QImage, StillUpscale> upscaledStill(const QImage& image, const CandidateFrame& crop,
                                              bool keepOriginal, const ExportOptions& options,
                                              std::stop_token stop) {
    const QImage cropped = StillPixels::applyCrop(crop, image);
    // The crop is applied in every case; the engine returned is Original whenever no upscale runs.
    if (keepOriginal || options.stillUpscale == StillUpscale::original)
        return {cropped, StillUpscale::original};
    const double intensity = options.upscaleIntensity;
    // A NaN intensity counts as 0 and others are clamped into 0…1, so 1.7 becomes 1.
    const double strength = std::isnan(intensity) ? 0.0 : std::clamp(intensity, 0.0, 1.0);
    QImage upscaled = LocalUpscaler::upscale(cropped, options.stillUpscale, strength, std::move(stop));
    // A result that isAcceptableResult refuses against the cropped input (called with 2) is
    // reported as couldNotFinish for the chosen engine instead of being returned.
    if (!LocalUpscaler::isAcceptableResult(upscaled, cropped, 2))
        throw LocalUpscalerError::couldNotFinish(options.stillUpscale);
    return {upscaled, options.stillUpscale};
}

// Whatever is at the destination, a folder included, is removed first because copy_file refuses an
// existing target by default. The error_code overloads turn failures into false, and a copy that
// fails after the removal leaves nothing at the destination.
bool copyReplacing(const std::optional<fs::path>& source, const fs::path& destination) {
    if (!source)
        return false;
    std::error_code error;
    if (existsQuietly(destination)) {
        fs::remove_all(destination, error);
        if (error)
            return false;
    }
    fs::copy_file(*source, destination, error);
    return !error;
}

} // namespace quillmark::MediaExporter
