#pragma once

// The writers and drawing the content-pack export reaches, gathered in one
// struct that defaults to the real ones, so a test can make one fail, stop or
// leave a half-written file at a chosen moment.

#include <QImage>

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/clips/ContactSheet.h"
#include "export/clips/MotionDeliverables.h"
#include "export/clips/PackFileHelpers.h"
#include "export/clips/PrintSheets.h"
#include "export/clips/SocialSizes.h"
#include "export/clips/SystemExport.h"
#include "export/clips/WatermarkedProofs.h"
#include "export/pack/PackUnitFiles.h"
#include "model/CandidateFrame.h"
#include "model/ExportOptions.h"
#include "model/StillUpscale.h"
#include "model/Transcript.h"
#include "model/social/SocialVersion.h"
#include "social/SocialVersionWriter.h"

namespace quillmark::MediaExporter {

struct PackExportEntryPoints {
    // The still pass. The upscaler and the proof drawing run on the encoding
    // pool, for several stills at once; the writer runs on the export thread.
    std::function<std::pair<QImage, StillUpscale>(const QImage& image, const CandidateFrame& crop,
                                                  bool keepOriginal, const ExportOptions& options,
                                                  std::stop_token stop)>
        upscaledStill = [](const QImage& image, const CandidateFrame& crop, bool keepOriginal,
                           const ExportOptions& options, std::stop_token stop) {
            return MediaExporter::upscaledStill(image, crop, keepOriginal, options, stop);
        };
    // Writes a unit's encoded picture; on the export thread, in pack order.
    EncodedImageWriter writeImage = [](const EncodedImage& image, const std::filesystem::path& to) {
        MediaExporter::writeEncodedImage(image, to);
    };
    std::function<QImage(const QImage& image, std::string_view text, std::string_view caption,
                         const std::optional<QImage>& logo, double opacity)>
        watermarkedProof = [](const QImage& image, std::string_view text, std::string_view caption,
                              const std::optional<QImage>& logo, double opacity) {
            return MediaExporter::watermarkedProof(image, text, caption, logo, opacity);
        };
    std::function<QImage(const QImage& picture, PrintLayout layout, const PrintSheetHeader& header)>
        printSheetJPEG = [](const QImage& picture, PrintLayout layout, const PrintSheetHeader& header) {
            return MediaExporter::printSheetJPEG(picture, layout, header);
        };

    // The motion, vertical and document passes.
    MotionWriters motionWriters = MediaExporter::motionWriters();
    ClipReframer reframeClip = [](const std::filesystem::path& from, const std::filesystem::path& to,
                                  int width, int height, std::stop_token stop) {
        MediaExporter::reframeClip(from, to, width, height, stop);
    };
    std::function<void(const SocialVersion& version, const std::vector<std::filesystem::path>& sources,
                       const std::filesystem::path& audio, const std::vector<TranscriptSegment>& transcript,
                       const std::filesystem::path& destination, std::stop_token stop)>
        writeSocialVersion =
            [](const SocialVersion& version, const std::vector<std::filesystem::path>& sources,
               const std::filesystem::path& audio, const std::vector<TranscriptSegment>& transcript,
               const std::filesystem::path& destination, std::stop_token stop) {
                SocialComposer::writeSocialVersion(version, sources, audio, transcript, destination, stop);
            };
    std::function<void(const std::vector<ContactImage>& items, const std::filesystem::path& destination,
                       const QuillmarkProject& project, const StudioProfile& studio)>
        writeContactSheet = [](const std::vector<ContactImage>& items,
                               const std::filesystem::path& destination, const QuillmarkProject& project,
                               const StudioProfile& studio) {
            MediaExporter::writeContactSheet(items, destination, project, studio);
        };
};

} // namespace quillmark::MediaExporter
