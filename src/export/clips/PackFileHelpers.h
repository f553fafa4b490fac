#pragma once

// Naming, placing and writing the files of a pack: unique names, slugs, time
// labels, relative paths, still file names, the still writer, frame grabs
// with their fallbacks, progress notes, the studio logo, the cropped and
// upscaled still, and a copy that replaces its destination.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QImage>

#include "model/CandidateFrame.h"
#include "model/ExportOptions.h"
#include "model/QuillmarkProject.h"
#include "model/StillUpscale.h"

namespace quillmark::media {
class FrameGrabber;
class HeldPicture;
} // namespace quillmark::media

namespace quillmark::MediaExporter {

// `name` when nothing is at folder/name, else the first free of name-2,
// name-3, … (the suffix goes after the whole name, extension included).
std::string uniqueName(const std::string& name, const std::filesystem::path& folder);

// Lower-case runs of letters and digits without accents, joined with "-";
// "quillmark" when none is left.
std::string slug(std::string_view text);

// "HH-MM-SS-mmm" of a time (hours not wrapped); negative and not-finite
// times read as 0.
std::string timeLabel(double seconds);

// The path of `file` below `root` with "/" separators; the file's last
// component when it is not below the root.
std::string relativePath(const std::filesystem::path& file, const std::filesystem::path& root);

// The file name of an exported still (through stillFileName): base name the
// artist, else the project title; label the given one, else "hero" or "still".
std::string stillName(const QuillmarkProject& project, const CandidateFrame& frame, int index,
                      const ExportOptions& options, StillUpscale upscale, int pixelWidth, int pixelHeight,
                      const std::optional<std::string>& label = std::nullopt);

// JPEG at quality 0.94, or PNG; the folder must exist. Throws
// MediaExporterError cannotEncodeImage when the file cannot be written.
void writeImage(const QImage& image, const std::filesystem::path& to, bool png);

// Frame grabs of one master for one caller. A grab that fails is tried once
// more with 0.05 s of slack each way, which then stays for later grabs.
class FrameGenerator {
  public:
    explicit FrameGenerator(std::filesystem::path master);
    ~FrameGenerator();
    FrameGenerator(const FrameGenerator&) = delete;
    FrameGenerator& operator=(const FrameGenerator&) = delete;

    // The picture at `seconds` and the time it shows; throws the media layer's error.
    std::pair<QImage, double> grab(double seconds);
    // The same picture still decoded, for conversion later on any thread, so
    // the decoder's caller pays only for decoding; throws as grab.
    media::HeldPicture hold(double seconds);
    double toleranceSeconds() const { return tolerance_; }
    void setToleranceSeconds(double seconds);

  private:
    std::filesystem::path master_;
    double tolerance_ = 0;
    std::unique_ptr<media::FrameGrabber> grabber_;
};

// The frame at `seconds` from `generator`, still decoded; on failure again
// with 0.05 s of slack (which then stays). None when both fail; never throws.
std::optional<media::HeldPicture> holdFrame(FrameGenerator& generator, double seconds);

// The frame `held` for `seconds` as a picture, on any thread; without it or
// when it cannot be converted, decoded directly from `master` (actualTime =
// the asked time at 1/600 s). None when nothing decodes; never throws.
std::optional<QImage> frameImage(const std::optional<media::HeldPicture>& held,
                                 const std::filesystem::path& master, double seconds, double& actualTime);

// frameImage of holdFrame: the frame at `seconds` from `generator`, else
// decoded directly from `master`.
std::optional<QImage> copyFrame(FrameGenerator& generator, const std::filesystem::path& master,
                                double seconds, double& actualTime);

// `message` with ", using the saved preview" or else ", using the saved full
// still" appended when its flag is set.
std::string withFallbackNote(const std::string& message, bool usedPreview, bool usedSavedFullStill);

// The image of a saved access grant (stale grants refused); none on any failure.
std::optional<QImage> loadImage(const std::optional<std::vector<std::uint8_t>>& bookmark);

// The image cut by `crop`'s own crop, then, unless `keepOriginal` or the
// options say Original, doubled by the options' engine at the intensity
// clamped to 0…1. Returns the picture and the engine applied. Throws the
// upscaler's errors and LocalUpscalerError couldNotFinish for a result of
// the wrong size.
std::pair<QImage, StillUpscale> upscaledStill(const QImage& image, const CandidateFrame& crop,
                                              bool keepOriginal, const ExportOptions& options,
                                              std::stop_token stop = {});

// Copies `source` over `destination` (removing what is there first); false
// without a source or when a step fails.
bool copyReplacing(const std::optional<std::filesystem::path>& source,
                   const std::filesystem::path& destination);

} // namespace quillmark::MediaExporter
