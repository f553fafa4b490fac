/*
 * Sorts a dropped path into folder, video, song or unsupported, and tells whether a MIME type name
 * is a movie or a sound. classifyDroppedURL checks for a folder, then the known extension lists,
 * then the type that droppedContentType reports. Types are tested against their ancestors in Qt's
 * MIME database.
 */
#include "app/drops/DroppedFileKind.h"

#include <regex>
#include <system_error>

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

#include "app/drops/DroppedURLText.h"
#include "app/intake/KnownExtensions.h"
#include "platform/foundation/Text.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// Blanks and tabs off both ends; line breaks stay.
std::string trimmedOfBlanks(const std::string& text) {
    // For example " mp4\t" gives "mp4", and a string of blanks only gives "".
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// True when the type or one of the types it derives from has the prefix.
bool conformsTo(const QMimeType& type, const QString& prefix) {
    // allAncestors covers every level, so a type that derives from a video type through several
    // steps still counts as a movie.
    if (type.name().startsWith(prefix))
        return true;
    for (const QString& ancestor : type.allAncestors())
        if (ancestor.startsWith(prefix))
            return true;
    return false;
}

bool isMovie(const QMimeType& type) {
    return conformsTo(type, QStringLiteral("video/"));
}

bool isAudio(const QMimeType& type) {
    return conformsTo(type, QStringLiteral("audio/"));
}

// Containers that hold sound, pictures or both without saying which.
bool isAudiovisual(const QMimeType& type) {
    if (isMovie(type) || isAudio(type))
        return true;
    for (const QString& name :
         {QStringLiteral("application/ogg"), QStringLiteral("application/vnd.rn-realmedia")})
        if (type.inherits(name))
            return true;
    return false;
}

} // namespace

bool isMovieType(const std::string& mimeType) {
    return isMovie(QMimeDatabase().mimeTypeForName(QString::fromStdString(mimeType)));
}

bool isAudioType(const std::string& mimeType) {
    return isAudio(QMimeDatabase().mimeTypeForName(QString::fromStdString(mimeType)));
}

// The order matters. A folder named "Take.mp4" is a folder, and a known extension decides before
// the content, whatever the system reports.
DroppedFileKind classifyDroppedURL(const fs::path& url) {
    const fs::path file = standardizedFileURL(url);
    std::error_code ignored;
    if (fs::is_directory(file, ignored))
        return DroppedFileKind::folder;
    const std::string extension = droppedFileExtension(file);
    if (knownVideoExtensions().count(extension))
        return DroppedFileKind::video;
    if (knownSongExtensions().count(extension))
        return DroppedFileKind::song;
    const auto typeName = droppedContentType(file);
    if (!typeName)
        return DroppedFileKind::unsupported;
    const QMimeType type = QMimeDatabase().mimeTypeForName(QString::fromStdString(*typeName));
    if (isMovie(type))
        return DroppedFileKind::video;
    // The type is no movie here, so an Ogg or RealMedia container counts as a song only when it
    // also derives from an audio type; "application/ogg" alone becomes video.
    if (isAudiovisual(type))
        return isAudio(type) ? DroppedFileKind::song : DroppedFileKind::video;
    if (isAudio(type))
        return DroppedFileKind::song;
    return DroppedFileKind::unsupported;
}

std::string droppedFileExtension(const fs::path& url) {
    const std::string name = url.filename().string();
    const auto dot = name.rfind('.');
    // The dot must not be the first character. A name such as ".mov" reaches the pattern below,
    // which still gives "mov"; a name ending in a dot gives "".
    if (dot != std::string::npos && dot > 0) {
        // "Take. MOV" gives " MOV", lowercased to " mov" and trimmed to "mov".
        const std::string extension = trimmedOfBlanks(lowercased(name.substr(dot + 1)));
        if (!extension.empty())
            return extension;
    }
    static const std::regex trailingExtension(R"(\.\s*([A-Za-z0-9]+)$)");
    std::smatch match;
    if (!std::regex_search(name, match, trailingExtension))
        return {};
    std::string matched = match.str(0);
    std::erase(matched, '.');
    return lowercased(trimmed(matched));
}

std::optional<std::string> droppedContentType(const fs::path& url) {
    const QMimeDatabase database;
    const QString path = QString::fromStdString(url.string());
    const QFileInfo info(path);
    // For an existing file the content decides. The default type (application/octet-stream) says
    // nothing, so the code falls back to matching a made-up "file.<extension>" name by extension
    // only.
    if (info.exists()) {
        const QMimeType type = database.mimeTypeForFile(info);
        if (type.isValid() && !type.isDefault())
            return type.name().toStdString();
    }
    const std::string extension = droppedFileExtension(url);
    if (extension.empty())
        return std::nullopt;
    const QMimeType type = database.mimeTypeForFile(
        QStringLiteral("file.") + QString::fromStdString(extension), QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return type.name().toStdString();
}

} // namespace quillmark
