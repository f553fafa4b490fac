/*
 * Turns URL objects, raw bytes and text from drops or launches into absolute local paths.
 * droppedItemURL dispatches on the variant. Bytes are decoded as UTF-8 or UTF-16 and read as text,
 * or else parsed as an encoded URL. Text is taken as an absolute path, or as a "file:" URL parsed
 * by QUrl, or by hand through fileURLFromFileURLText when QUrl would lose part of it. Each path
 * returned goes through standardizedFileURL.
 */
#include "app/drops/DroppedURLText.h"

#include <algorithm>
#include <cctype>

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace quillmark {

namespace fs = std::filesystem;

namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// White space, line breaks and control characters off both ends.
std::string trimmedOfControls(std::string_view text) {
    // Works on QChars, so Unicode spaces and control characters count: "\x01/tmp/a.mov\r\n" gives
    // "/tmp/a.mov".
    const QString trimmed = qText(text);
    qsizetype first = 0;
    qsizetype last = trimmed.size();
    const auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    while (first < last && blank(trimmed.at(first)))
        ++first;
    while (last > first && blank(trimmed.at(last - 1)))
        --last;
    return trimmed.mid(first, last - first).toStdString();
}

std::optional<QString> decoded(const QByteArray& bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // Any invalid byte sequence gives none, not text with replacement characters.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// UTF-16 counts in two-byte units: the zero that ends the last unit of a
// little-endian text whose last character is ASCII is no terminator, so it
// stays; what is still odd in length is no UTF-16 text.
std::optional<QString> utf16Text(const QByteArray& received, const QByteArray& withoutZero) {
    // UTF-16LE "/a" is 2F 00 61 00. Chopping its final zero leaves an odd length, so the received
    // four bytes are used; with a terminator added, the five bytes chop down to those same four.
    const QByteArray& units = withoutZero.size() % 2 != 0 ? received : withoutZero;
    if (units.size() % 2 != 0)
        return std::nullopt;
    return decoded(units, QStringConverter::Utf16);
}

std::optional<fs::path> localFile(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return standardizedFileURL(fs::path(path.toStdString()));
}

} // namespace

fs::path standardizedFileURL(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        absolute = path;
    fs::path normal = absolute.lexically_normal();
    // "/a/./b/../c/" normalizes to "/a/c/" with an empty file name and becomes "/a/c"; the root
    // "/" stays as it is.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path())
        normal = normal.parent_path();
    return normal;
}

std::optional<fs::path> droppedItemURL(const DroppedItem& item) {
    if (const auto* url = std::get_if<QUrl>(&item))
        return localFile(*url);
    if (const auto* data = std::get_if<std::vector<std::uint8_t>>(&item))
        return fileURLFromData(*data);
    if (const auto* text = std::get_if<std::string>(&item))
        return fileURLFromText(*text);
    return std::nullopt;
}

std::optional<fs::path> fileURLFromData(const std::vector<std::uint8_t>& data) {
    const QByteArray received(reinterpret_cast<const char*>(data.data()),
                              static_cast<qsizetype>(data.size()));
    QByteArray bytes = received;
    if (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);
    const auto utf8 = decoded(bytes, QStringConverter::Utf8);
    // UTF-16 is tried only when the bytes are not valid UTF-8.
    const auto text = utf8 ? utf8 : utf16Text(received, bytes);
    if (text) {
        if (auto url = fileURLFromText(text->toStdString()))
            return url;
    }
    // Only bytes that are not UTF-8 get a last try as a raw, strictly encoded URL.
    if (utf8)
        return std::nullopt;
    return localFile(QUrl::fromEncoded(received, QUrl::StrictMode));
}

std::optional<fs::path> fileURLFromText(std::string_view rawText) {
    const std::string text = trimmedOfControls(rawText);
    if (text.empty())
        return std::nullopt;
    // A leading "/" is taken as a path as it is, with no percent-decoding.
    if (text.front() == '/')
        return standardizedFileURL(fs::path(text));
    if (startsWith(lowerAscii(text), "file:")) {
        const QUrl url(qText(text), QUrl::StrictMode);
        // A relative path ("file:clip.mov") names no place on its own.
        if (url.isValid() && url.isLocalFile() && fileURLKeepsPath(url, text) &&
            fs::path(url.toLocalFile().toStdString()).is_absolute())
            if (auto file = localFile(url))
                return file;
        return fileURLFromFileURLText(text);
    }
    // A URL with another scheme is no local file, so it gives none.
    return localFile(QUrl(qText(text), QUrl::StrictMode));
}

fs::path fileURLFromFileURLText(std::string_view text) {
    const std::string lower = lowerAscii(text);
    std::string rest(text);
    for (const std::string_view prefix : {"file://localhost", "file://", "file:"}) {
        if (startsWith(lower, prefix)) {
            rest.erase(0, prefix.size());
            break;
        }
    }
    const QByteArray percentDecoded = QByteArray::fromPercentEncoding(QByteArray::fromStdString(rest));
    // If the decoded bytes are not UTF-8, the text stays percent-encoded.
    if (auto decodedText = decoded(percentDecoded, QStringConverter::Utf8))
        rest = decodedText->toStdString();
    if (startsWith(rest, "//"))
        rest.erase(0, 2);
    if (!startsWith(rest, "/"))
        rest = "/" + rest;
    return standardizedFileURL(fs::path(rest));
}

bool fileURLKeepsPath(const QUrl& url, std::string_view text) {
    if (url.hasFragment())
        return false;
    const QString whole = qText(text);
    const QString path = url.path(QUrl::FullyDecoded);
    const QByteArray unescaped = QByteArray::fromPercentEncoding(path.toUtf8());
    const auto withoutEscapes = decoded(unescaped, QStringConverter::Utf8);
    if (whole.contains(withoutEscapes.value_or(path)))
        return true;
    return whole.contains(path);
}

} // namespace quillmark
