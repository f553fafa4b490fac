/*
 * Turns a failure note and an optional exception into the sentence shown to the user, and
 * recognizes such sentences again later. userMessage tries the fixed notes first, then the
 * exception's description, domain and code as produced by errorDetails. isOpenFailureMessage
 * accepts a fixed sentence exactly, or a formatted one by its opening.
 */
#include <array>

#include <fmt/format.h>

#include "log/FailureTexts.h"
#include "log/StudioLog.h"
#include "platform/foundation/ErrorDetails.h"
#include "platform/foundation/Text.h"

namespace quillmark::StudioLog {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
bool startsWith(std::string_view text, std::string_view prefix) {
    // substr clamps its count to the text's length, so a text shorter than the prefix simply
    // compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

using namespace FailureTexts;

std::string userMessage(std::string_view note, const std::exception* error) {
    // Notes win over the exception. The missing-file note must match exactly, the empty-file note
    // only as a prefix, and the other two anywhere in the note.
    if (note == fileMissingNote)
        return std::string(masterFileGone);
    if (startsWith(note, emptyFileNote))
        return std::string(masterFileEmpty);
    if (contains(note, truncatedNote))
        return std::string(fileTruncated);
    if (contains(note, noMovieIndexNote))
        return std::string(movieIndexMissing);

    std::optional<ErrorDetails> details;
    if (error != nullptr)
        details = errorDetails(*error);
    // A timed-out description passes through unchanged, even when the note names a movie index.
    if (details && startsWith(details->description, openTimedOutOpening))
        return details->description;
    if (details && contains(note, movieIndexPresentNote))
        return fmt::format(movieIndexFailureFormat, details->domain, details->code);
    // With no exception there is nothing more specific to say.
    if (!details)
        return std::string(cannotReadFile);
    const std::string folded = lowercased(details->description);
    // An empty description, or one that folds to a bare "cannot open" or "cannot decode" (for
    // example "Cannot Open"), falls through to the domain-and-code format.
    if (!details->description.empty() && folded != "cannot open" && folded != "cannot decode")
        return details->description;
    return fmt::format(cannotOpenFormat, details->domain, details->code);
}

bool isOpenFailureMessage(std::string_view text) {
    static constexpr std::array sentences{
        cannotReadFile, cannotConvertPicture, unsupportedType,   cannotDecodeAV1,
        masterFileGone, masterFileEmpty,      movieIndexMissing, fileTruncated,
    };
    for (std::string_view sentence : sentences)
        if (text == sentence)
            return true;
    // The conversion failure followed by a blank and its detail.
    if (startsWith(text, cannotConvertPicture) && text.substr(cannotConvertPicture.size()).starts_with(' '))
        return true;
    // The formatted sentences carry a domain and code, so they can only be matched by their fixed
    // opening.
    return startsWith(text, movieIndexFailureOpening) || startsWith(text, cannotOpenOpening);
}

bool isUnsupportedTypeMessage(std::string_view text) {
    return text == unsupportedType;
}

} // namespace quillmark::StudioLog
