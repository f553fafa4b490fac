#pragma once

// What an export writes and how its stills are upscaled and watermarked, and
// the rule that turns a typed pack folder name into a folder name.

#include <string>
#include <string_view>
#include <vector>

#include "model/PackPreset.h"
#include "model/SocialFormat.h"
#include "model/StillUpscale.h"
#include "platform/foundation/JsonCoding.h"

namespace quillmark {

struct ExportOptions {
    StillFormat stillFormat = StillFormat::jpeg;
    bool includeGIF = true;
    bool includeMP4 = true;
    // Older switches, used only when `socialFormats` is empty.
    bool includeSquareCrop = false;
    bool includePortraitCrop = false;
    std::vector<SocialFormat> socialFormats = releaseSocialFormats();
    bool includeContactSheet = true;
    bool includeTranscript = true;
    StillUpscale stillUpscale = StillUpscale::original;
    double upscaleIntensity = 1.0; // 0...1, 1 = full effect
    bool includeProofs = false;
    bool includePrint = true;
    std::string watermarkText = "PROOF";
    double watermarkOpacity = 0.34; // 0.08...0.7
    // Name of the next pack folder as typed in the export sheet; never stored.
    std::string packFolderName;

    // The social sizes an export really writes: `socialFormats`, or when that
    // is empty the sizes of the older switches.
    std::vector<SocialFormat> resolvedSocialFormats() const;
    // The resolved sizes, each as a social clip export kind.
    std::vector<ClipExportKind> socialClipKinds() const;
    // The resolved sizes that take video.
    std::vector<SocialFormat> verticalSocialFormats() const;

    // "Export at Original", or e.g. "Export at Studio 2× · 13%".
    std::string upscaleButtonTitle() const;

    // The pack folder's name before it is made unique: the typed name
    // cleaned, else the project title cleaned, else "Quillmark Exports".
    std::string packFolderTitle(std::string_view projectTitle) const;

    bool operator==(const ExportOptions&) const = default;
};

// Reals are written finite and within their ranges; every key is optional on
// reading (see the defaults above, except that a missing social list comes
// from the older switches), and a value of the wrong type fails.
void to_json(Json& json, const ExportOptions& options);
void from_json(const Json& json, ExportOptions& options);

// Folder names typed by the user.
namespace ExportFolderReveal {

// Trimmed; "/", "\", ":", "?", "%", "*", "|", '"', "<", ">", line breaks,
// control and unassigned characters dropped at the start and each later run
// of them made one "-"; ".", "-" and blanks trimmed from both ends; at most 200
// characters and 255 bytes, so the result is always one usable folder name or
// empty ("." and ".." count as empty).
std::string sanitizeFolderName(std::string_view name);

// The cleaned name, else the cleaned fallback, else "Quillmark Exports".
std::string folderName(std::string_view name, std::string_view fallback);

} // namespace ExportFolderReveal

} // namespace quillmark
