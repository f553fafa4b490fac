/*
 * Turns command-line arguments into absolute file paths. It also writes those paths as a message
 * of encoded file URLs, one per line, for a running instance, which handOffFiles reads back into
 * paths.
 */
#include "app/drops/OpenedFiles.h"

#include <QString>
#include <QUrl>

#include "app/drops/DroppedURLText.h"
#include "platform/foundation/Text.h"

namespace quillmark {

namespace fs = std::filesystem;

std::vector<fs::path> openedFileURLs(const std::vector<std::string>& arguments,
                                     const fs::path& workingFolder) {
    std::vector<fs::path> files;
    for (const auto& argument : arguments) {
        // An argument of only white space is skipped along with options.
        if (argument.empty() || argument.front() == '-' || trimmed(argument).empty())
            continue;
        if (argument.front() == '/' || lowercased(argument).starts_with("file:")) {
            // A "file:" argument that names no file is skipped, not taken as a relative path.
            if (auto file = fileURLFromText(argument))
                files.push_back(std::move(*file));
            continue;
        }
        // "clip.mov" started in "/home/u" gives "/home/u/clip.mov".
        files.push_back(standardizedFileURL(workingFolder / argument));
    }
    return files;
}

std::string handOffMessage(const std::vector<fs::path>& files) {
    std::string message;
    for (const auto& file : files) {
        // toEncoded percent-encodes, so a line break in a path becomes "%0A" and cannot split the
        // message.
        message += QUrl::fromLocalFile(QString::fromStdString(file.string())).toEncoded().toStdString();
        message += '\n';
    }
    return message;
}

std::vector<fs::path> handOffFiles(std::string_view message) {
    std::vector<fs::path> files;
    std::size_t begin = 0;
    while (begin < message.size()) {
        auto end = message.find('\n', begin);
        if (end == std::string_view::npos)
            end = message.size();
        const auto line = trimmed(message.substr(begin, end - begin));
        // Only lines starting with lower-case "file:" count; empty lines and a last line without
        // "\n" are handled.
        if (line.starts_with("file:"))
            if (auto file = fileURLFromText(line))
                files.push_back(std::move(*file));
        begin = end + 1;
    }
    return files;
}

} // namespace quillmark
