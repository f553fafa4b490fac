/*
 * Keeps both extension sets as function-local statics, built once on first call and returned by
 * reference from then on.
 */
#include "app/intake/KnownExtensions.h"

namespace quillmark {

const std::set<std::string>& knownVideoExtensions() {
    // Entries are lower case, so only lower-case lookups match.
    static const std::set<std::string> extensions{"mp4", "mov",  "m4v", "avi", "mpg",  "mpeg", "mpe",
                                                  "mts", "m2ts", "mxf", "mkv", "webm", "3gp"};
    return extensions;
}

const std::set<std::string>& knownSongExtensions() {
    static const std::set<std::string> extensions{"mp3", "wav",  "flac", "m4a", "m4",  "m4b",
                                                  "aac", "aiff", "aif",  "caf", "oga", "ogg"};
    return extensions;
}

} // namespace quillmark
