/*
 * Turns a media file name into an artist and a title by a fixed chain of regex replacements and
 * then a split on " - ". The extensions come from the known video and song sets. Trimming works on
 * Unicode code points and keeps a closing bracket at the end when the title opened it. applyTitle
 * writes the result only into empty project fields.
 */
#include "app/intake/SongTitle.h"

#include <vector>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "app/intake/KnownExtensions.h"
#include "platform/foundation/Text.h"

namespace quillmark {

namespace {

QString replacingAll(const QString& text, const QString& pattern, const QString& with, bool ignoreCase) {
    // Unicode properties make \d, \s and \S match beyond ASCII.
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (ignoreCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    QString result = text;
    return result.replace(QRegularExpression(pattern, options), with);
}

QString withoutMediaExtension(const QString& name) {
    // Built once: optional white space, a dot and any known extension at the end. It is applied
    // case-insensitively, so "Song.MP3" loses ".MP3".
    static const QString pattern = [] {
        QStringList names;
        for (const auto& extension : knownVideoExtensions())
            names << QString::fromStdString(extension);
        for (const auto& extension : knownSongExtensions())
            names << QString::fromStdString(extension);
        return QStringLiteral("\\s*\\.(") + names.join('|') + QStringLiteral(")$");
    }();
    return replacingAll(name, pattern, {}, true);
}

// White space and every Unicode punctuation mark trim away; brackets are punctuation, hence the
// bracket check at the end.
bool trimsAway(char32_t character) {
    return QChar::isSpace(character) || QChar::isPunct(character);
}

char32_t openingPartner(char32_t closing) {
    switch (closing) {
    case U')':
        return U'(';
    case U']':
        return U'[';
    case U'}':
        return U'{';
    default:
        return 0;
    }
}

// Whether the closing bracket at `closer` answers an opening bracket that stands
// before it in the same title: after the first " - " when there is one, since
// the text before it becomes the artist.
bool closesABracketInTheTitle(const std::u32string& points, std::size_t first, std::size_t closer) {
    const char32_t closing = points[closer];
    const char32_t opening = openingPartner(closing);
    if (opening == 0)
        return false;
    std::size_t start = first;
    const std::size_t separator = points.find(U" - ", first);
    // The separator counts only when it ends at or before the closer. In "Band (UK) - Song)" the
    // scan covers just "Song", finds no "(", and the last ")" is trimmed.
    if (separator != std::u32string::npos && separator + 3 <= closer)
        start = separator + 3;
    // Scans backward from the closer: another closer of the same kind deepens the nesting, and an
    // opener at depth 0 is the partner, as in "Tune (Live)".
    int depth = 0;
    for (std::size_t i = closer; i > start; --i) {
        const char32_t point = points[i - 1];
        if (point == closing) {
            ++depth;
        } else if (point == opening) {
            if (depth == 0)
                return true;
            --depth;
        }
    }
    return false;
}

// Trims white space, line breaks and punctuation from both ends; at the end, a
// closing bracket whose opening bracket stands in the title stays ("Tune (Live)").
QString trimmingPunctuation(const QString& text) {
    const std::u32string points = text.toStdU32String();
    std::size_t first = 0;
    std::size_t last = points.size();
    while (first < last && trimsAway(points[first]))
        ++first;
    // The front trims without the bracket check, so "(Live)" loses "(" first; the end scan then
    // finds no opener and the result is "Live".
    while (last > first && trimsAway(points[last - 1]) && !closesABracketInTheTitle(points, first, last - 1))
        --last;
    return QString::fromStdU32String(points.substr(first, last - first));
}

} // namespace

TitlePair cleanSongTitle(std::string_view fileName) {
    const QString original = QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size()));
    QString text = withoutMediaExtension(original);
    // Drops a leading track number of one or two digits with its dots, parentheses, dashes or
    // spaces: "07 - Song" becomes "Song".
    text = replacingAll(text, QStringLiteral("^\\d{1,2}[\\.\\)\\- ]+"), {}, false);
    // Drops a bracketed group holding a video or format tag, with the white space before it, in
    // any case: "Tune (Official Video)" becomes "Tune".
    text = replacingAll(text,
                        QStringLiteral("\\s*[\\(\\[][^)\\]]*(Official|Lyric|Audio|Visualizer|Music "
                                       "Video|1920|1080|2160|1440|720|480|4K|8K|p_|fps|H264|H\\.264|AV1|"
                                       "HEVC|VP9|AAC|BQ)[^)\\]]*[\\)\\]]"),
                        {}, true);
    // Handles and tags become a space, and runs of white space then shrink to one space.
    text = replacingAll(text, QStringLiteral("@\\S+"), QStringLiteral(" "), false);
    text = replacingAll(text, QStringLiteral("#\\S+"), QStringLiteral(" "), false);
    text = replacingAll(text, QStringLiteral("\\s+"), QStringLiteral(" "), false);
    std::string cleaned = trimmingPunctuation(text).toStdString();
    // When only punctuation or tags were left, the name without its extension is used, only
    // trimmed of white space.
    if (cleaned.empty())
        cleaned = trimmed(withoutMediaExtension(original).toStdString());

    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Splits on every " - " and drops empty pieces: "Artist - Song - Remix" gives the artist
    // "Artist" and the title "Song - Remix".
    while (true) {
        const std::size_t found = cleaned.find(" - ", start);
        std::string piece = trimmed(std::string_view(cleaned).substr(
            start, found == std::string::npos ? std::string::npos : found - start));
        if (!piece.empty())
            pieces.push_back(std::move(piece));
        if (found == std::string::npos)
            break;
        start = found + 3;
    }
    // With fewer than two pieces the whole cleaned text is the title, and the artist is empty.
    if (pieces.size() < 2)
        return {"", cleaned};
    const std::string artist = pieces.front();
    pieces.erase(pieces.begin());
    return {artist, joined(pieces, " - ")};
}

void applyTitle(QuillmarkProject& project, const std::filesystem::path& fileName) {
    const TitlePair pair = cleanSongTitle(fileName.filename().string());
    if (project.artist.empty())
        project.artist = pair.artist.empty() ? pair.title : pair.artist;
    if (project.song.empty())
        project.song = pair.title;
}

} // namespace quillmark
