#include <array>

#include <fmt/format.h>

#include "platform/foundation/ErrorDetails.h"
#include "log/StudioLog.h"
#include "platform/foundation/Text.h"

namespace quillmark::StudioLog {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string userMessage(std::string_view note, const std::exception* error) {
    if (note == "file missing")
        return "The master file is no longer at the saved location.";
    if (startsWith(note, "0 bytes"))
        return "The master file is empty.";
    if (contains(note, "truncated"))
        return "This file is shorter than its header says. It looks incomplete.";
    if (contains(note, "no movie index"))
        return "This file is incomplete. The movie index is missing, so Quillmark cannot open it.";

    std::optional<ErrorDetails> details;
    if (error != nullptr)
        details = errorDetails(*error);
    if (details && startsWith(details->description, "Opening this master timed out"))
        return details->description;
    if (details && contains(note, "movie index present"))
        return fmt::format(
            "This file has a movie index. Quillmark could not open it ({} {}). The original was not "
            "changed.",
            details->domain, details->code);
    if (!details)
        return "Quillmark could not read this file. The original was not changed.";
    const std::string folded = lowercased(details->description);
    if (!details->description.empty() && folded != "cannot open" && folded != "cannot decode")
        return details->description;
    return fmt::format("Quillmark could not open this file ({} {}). The original was not changed.",
                       details->domain, details->code);
}

bool isOpenFailureMessage(std::string_view text) {
    static constexpr std::array<std::string_view, 8> sentences{
        "Quillmark could not read this file. The original was not changed.",
        "Quillmark could not convert this picture. The original file was not changed.",
        "This file type isn't supported. Convert it to H.264 video and AAC audio in an MP4, then bring that "
        "file "
        "back. The original file was not changed.",
        "This computer cannot decode this AV1 master.",
        "The master file is no longer at the saved location.",
        "The master file is empty.",
        "This file is incomplete. The movie index is missing, so Quillmark cannot open it.",
        "This file is shorter than its header says. It looks incomplete.",
    };
    static constexpr std::array<std::string_view, 3> beginnings{
        "Quillmark could not convert this picture. The original file was not changed. ",
        "This file has a movie index.",
        "Quillmark could not open this file (",
    };
    for (std::string_view sentence : sentences)
        if (text == sentence)
            return true;
    for (std::string_view beginning : beginnings)
        if (startsWith(text, beginning))
            return true;
    return false;
}

} // namespace quillmark::StudioLog
