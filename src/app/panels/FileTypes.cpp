/*
 * Maps each FileType to its list of extensions and a display title. The lists are function-local
 * statics, built once on the first call and returned by reference, so callers may keep the
 * reference.
 */
#include "app/panels/FileTypes.h"

namespace quillmark {

const std::vector<std::string>& fileExtensions(FileType type) {
    // The general movie list is a superset of the MPEG-4 and QuickTime lists.
    static const std::vector<std::string> movie{"mp4", "m4v",  "mov", "qt",   "mkv", "webm", "avi",
                                                "mpg", "mpeg", "mts", "m2ts", "3gp", "ogv"};
    static const std::vector<std::string> mpeg4Movie{"mp4", "m4v"};
    static const std::vector<std::string> quickTimeMovie{"mov", "qt"};
    static const std::vector<std::string> audio{"mp3", "wav",  "flac", "m4a", "aac",
                                                "aif", "aiff", "ogg",  "opus"};
    static const std::vector<std::string> mp3{"mp3"};
    static const std::vector<std::string> wav{"wav", "wave"};
    static const std::vector<std::string> mpeg4Audio{"m4a"};
    static const std::vector<std::string> png{"png"};
    static const std::vector<std::string> jpeg{"jpg", "jpeg"};
    static const std::vector<std::string> webP{"webp"};
    static const std::vector<std::string> tiff{"tiff", "tif"};
    static const std::vector<std::string> gif{"gif"};
    // The switch covers every enumerator. The fallback after it runs only for a value outside the
    // enum, such as an integer cast to FileType.
    switch (type) {
    case FileType::movie:
        return movie;
    case FileType::mpeg4Movie:
        return mpeg4Movie;
    case FileType::quickTimeMovie:
        return quickTimeMovie;
    case FileType::audio:
        return audio;
    case FileType::mp3:
        return mp3;
    case FileType::wav:
        return wav;
    case FileType::mpeg4Audio:
        return mpeg4Audio;
    case FileType::png:
        return png;
    case FileType::jpeg:
        return jpeg;
    case FileType::webP:
        return webP;
    case FileType::tiff:
        return tiff;
    case FileType::gif:
        return gif;
    }
    // That out-of-range value gets the general movie list.
    return movie;
}

std::string_view fileTypeTitle(FileType type) {
    switch (type) {
    case FileType::movie:
        return "Movie";
    case FileType::mpeg4Movie:
        return "MPEG-4 movie";
    case FileType::quickTimeMovie:
        return "QuickTime movie";
    case FileType::audio:
        return "Audio";
    case FileType::mp3:
        return "MP3 audio";
    case FileType::wav:
        return "WAV audio";
    case FileType::mpeg4Audio:
        return "MPEG-4 audio";
    case FileType::png:
        return "PNG image";
    case FileType::jpeg:
        return "JPEG image";
    case FileType::webP:
        return "WebP image";
    case FileType::tiff:
        return "TIFF image";
    case FileType::gif:
        return "GIF image";
    }
    // An out-of-range value gets the generic title.
    return "File";
}

} // namespace quillmark
