/*
 * Supplies the texts of the master-opening errors and picks the failure sentence from a sniff.
 * VP8/VP9 get the conversion sentence, an AV1 ID or marker gets the AV1 decoding sentence, and
 * anything else gets the unreadable-file sentence.
 */
#include "ingest/MasterOpenErrors.h"

#include "ingest/ContainerSniff.h"
#include "log/FailureTexts.h"
#include "platform/foundation/Text.h"
#include "platform/media/MediaError.h"

namespace quillmark {

// The views of the failure texts are string literals, so their data ends in
// the terminating zero what() needs.
const char* MediaCompatibilityError::what() const noexcept {
    return FailureTexts::openTimedOut.data();
}

const char* PictureConvertLimit::what() const noexcept {
    return FailureTexts::unsupportedType.data();
}

namespace MasterOpen {

bool isCannotOpenError(const std::exception& error) {
    if (const auto* media = dynamic_cast<const media::MediaError*>(&error); media && media->meansCannotOpen())
        return true;
    // Only an exact match after trimming and lowercasing counts; "Cannot open file" does not.
    const std::string description = lowercased(trimmed(error.what()));
    return description == "cannot open" || description == "cannot decode";
}

std::string failureMessage(std::string_view codecID, bool hasAV1Marker) {
    // VP8/VP9 are checked first, so a VP9 file that has an AV1 marker still gets the conversion
    // sentence.
    if (codecID == "V_VP9" || codecID == "V_VP8")
        return std::string(FailureTexts::cannotConvertPicture);
    if (hasAV1Marker || codecID == "V_AV1")
        return std::string(FailureTexts::cannotDecodeAV1);
    return std::string(FailureTexts::cannotReadFile);
}

std::string openFailureMessage(const std::filesystem::path& url) {
    const ContainerSniff sniff = sniffFirstMebibyte(url);
    return failureMessage(sniff.codecID, sniff.hasAV1Marker);
}

} // namespace MasterOpen
} // namespace quillmark
