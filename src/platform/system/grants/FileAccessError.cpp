/*
 * Builds the what() text for file access failures from the error code and the item's name. No such
 * file and no permission get their own wording; other codes include the system's message for the
 * code.
 */
#include "platform/system/grants/FileAccessError.h"

#include <fmt/format.h>

namespace quillmark {

namespace {

std::string sentenceFor(std::error_code code, const std::filesystem::path& path) {
    // For "/" or a path ending in "/", the file name is empty, so the whole path is shown instead.
    const std::string name = path.filename().empty() ? path.string() : path.filename().string();
    if (code == std::errc::no_such_file_or_directory)
        return fmt::format("The file \u201c{}\u201d couldn\u2019t be opened because there is no such file.",
                           name);
    if (code == std::errc::permission_denied)
        return fmt::format("The file \u201c{}\u201d couldn\u2019t be opened because you don\u2019t have "
                           "permission to view it.",
                           name);
    return fmt::format("The file \u201c{}\u201d couldn\u2019t be opened ({}).", name, code.message());
}

} // namespace

FileAccessError::FileAccessError(std::error_code code, const std::filesystem::path& path)
    : FileAccessError(code, Sentence{sentenceFor(code, path)}) {}

// what() is overridden to return only the sentence, so the text system_error would build from the
// code is never shown.
FileAccessError::FileAccessError(std::error_code code, Sentence sentence)
    : std::system_error(code, sentence.text), sentence_(std::move(sentence.text)) {}

FileAccessError FileAccessError::unreadableGrant() {
    // Uses the illegal byte sequence code, so isMissingFileError reports it as something other
    // than a missing file.
    return FileAccessError(std::make_error_code(std::errc::illegal_byte_sequence),
                           Sentence{"The saved access to this item could not be read."});
}

} // namespace quillmark
