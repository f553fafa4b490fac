#pragma once

// Sorting a dropped or opened file into what the intake can take. The known
// extension lists win over the system's type information; without a known
// extension the file's content type decides. Keeps no state; callable from
// any thread.

#include <filesystem>
#include <optional>
#include <string>

namespace quillmark {

enum class DroppedFileKind {
    video,      // becomes a master or an extra clip
    song,       // a song
    folder,     // an existing folder
    unsupported // anything else
};

DroppedFileKind classifyDroppedURL(const std::filesystem::path& url);

// The lower-case extension of the file name ("" when it has none); an
// extension written after a blank ("Take. MOV") counts too.
std::string droppedFileExtension(const std::filesystem::path& url);

// The MIME type name of the file (from its content when it exists, else from
// its extension); none when neither says more than "some data".
std::optional<std::string> droppedContentType(const std::filesystem::path& url);

// True when the MIME type (or one it derives from) is a movie, or a sound.
bool isMovieType(const std::string& mimeType);
bool isAudioType(const std::string& mimeType);

} // namespace quillmark
