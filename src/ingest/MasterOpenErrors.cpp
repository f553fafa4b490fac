#include "ingest/MasterOpenErrors.h"

#include "ingest/ContainerSniff.h"
#include "platform/foundation/Text.h"
#include "platform/media/MediaError.h"

namespace quillmark {

const char* MediaCompatibilityError::what() const noexcept {
    return "Opening this master timed out. The file is still usable — try the still again.";
}

const char* PictureConvertLimit::what() const noexcept {
    return "This file type isn't supported. Convert it to H.264 video and AAC audio in an MP4, then bring "
           "that "
           "file back. The original file was not changed.";
}

namespace MasterOpen {

bool isCannotOpenError(const std::exception& error) {
    if (const auto* media = dynamic_cast<const media::MediaError*>(&error); media && media->meansCannotOpen())
        return true;
    const std::string description = lowercased(trimmed(error.what()));
    return description == "cannot open" || description == "cannot decode";
}

std::string failureMessage(std::string_view codecID, bool hasAV1Marker) {
    if (codecID == "V_VP9" || codecID == "V_VP8")
        return "Quillmark could not convert this picture. The original file was not changed.";
    if (hasAV1Marker || codecID == "V_AV1")
        return "This computer cannot decode this AV1 master.";
    return "Quillmark could not read this file. The original was not changed.";
}

std::string openFailureMessage(const std::filesystem::path& url) {
    const ContainerSniff sniff = sniffFirstMebibyte(url);
    return failureMessage(sniff.codecID, sniff.hasAV1Marker);
}

} // namespace MasterOpen
} // namespace quillmark
