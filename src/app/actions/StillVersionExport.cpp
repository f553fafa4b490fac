/*
 * Names and writes a still's finished pictures that are already on disk. Both name functions build
 * a request through stillFileNameRequest with the picture's own width and height, then set a
 * label; versionName strips the engine part only when asked, which happens for creative pictures.
 * copyOrWriteStill copies a JPEG byte for byte when JPEG is wanted, and otherwise decodes the
 * picture and writes it through writeImageReplacing. writeStillCopy uses copyOrWriteStill unless
 * the job asks to re-encode, in which case it always decodes. The two text helpers only format the
 * job's title and the destination's file name.
 */
#include "app/actions/StillVersionExport.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "app/actions/ReplacingWrites.h"
#include "export/clips/MediaExporterError.h"
#include "model/FileNames.h"
#include "stills/pictures/StillImages.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// The size in the name is the width and height passed in, not a crop size worked out from the
// master.
std::string versionName(const QuillmarkProject& project, const CandidateFrame& frame, StillFormat format,
                        StillUpscale engine, std::optional<std::string> label, int width, int height,
                        bool dropEngine) {
    StillFileNameRequest request =
        stillFileNameRequest(project, frame.timestamp, frame.cropMode, engine, format == StillFormat::png,
                             FrameCropSize{width, height});
    request.label = std::move(label);
    std::string name = stillFileName(request);
    // Each "-original-" (ten characters) is replaced by a single dash, and the loop repeats until
    // none is left, so "a-original-b" becomes "a-b".
    if (dropEngine)
        for (std::string::size_type at; (at = name.find("-original-")) != std::string::npos;)
            name.replace(at, 10, "-");
    return name;
}

std::string lowered(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::string creativeUpscaleName(const QuillmarkProject& project, const CandidateFrame& frame,
                                StillFormat format, int width, int height) {
    return versionName(project, frame, format, StillUpscale::original, "creative", width, height, true);
}

std::string savedVersionName(const QuillmarkProject& project, const StillPixels::FinishedExport& version,
                             const CandidateFrame& frame, StillFormat format) {
    using Kind = StillPixels::FinishedExport::Kind;
    std::optional<std::string> label;
    StillUpscale engine = StillUpscale::original;
    switch (version.kind) {
    case Kind::saved:
        label = "saved";
        break;
    case Kind::creative:
        label = "creative";
        break;
    // An original that is not a hero gets no label, and its engine stays `original`.
    case Kind::original:
        if (frame.isHero)
            label = "hero";
        break;
    case Kind::local:
        engine = version.engine;
        break;
    }
    return versionName(project, frame, format, engine, label, version.width, version.height,
                       version.kind == Kind::creative);
}

void copyOrWriteStill(const fs::path& from, const fs::path& to, bool png) {
    // The extension is lowercased so that ".JPG" and ".Jpeg" also take the copy path.
    const std::string extension = lowered(from.extension().string());
    if (!png && (extension == ".jpg" || extension == ".jpeg")) {
        copyFileReplacing(from, to);
        return;
    }
    const auto picture = StillPixels::image(from.string());
    if (!picture)
        throw MediaExporterError::cannotCreateImage();
    writeImageReplacing(*picture, to, png);
}

std::string stillCopyWritingText(const StillCopyJob& job) {
    return job.reencode ? std::string("Writing creative upscale") : "Writing " + job.title;
}

std::string stillCopySavedText(const StillCopyJob& job, const fs::path& destination) {
    return fmt::format("{} saved to {}.", job.title, destination.filename().string());
}

void writeStillCopy(const StillCopyJob& job, const fs::path& destination) {
    const bool png = job.format == StillFormat::png;
    if (!job.reencode) {
        copyOrWriteStill(job.source, destination, png);
        return;
    }
    // Re-encoding skips the extension check, so even a JPEG source wanted as JPEG is decoded and
    // written anew.
    const auto picture = StillPixels::image(job.source.string());
    if (!picture)
        throw MediaExporterError::cannotCreateImage();
    writeImageReplacing(*picture, destination, png);
}

} // namespace quillmark
