/*
 * Routes the case and white-space helpers through QString, decoding UTF-8 in and encoding it back
 * out, so that Unicode case rules and white space apply. joined, characterCount and replacedAll
 * work on the bytes directly.
 */
#include "platform/foundation/Text.h"

#include <QString>
#include <QStringList>

namespace quillmark {

namespace {

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string toUtf8(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace

std::string trimmed(std::string_view text) { return toUtf8(fromUtf8(text).trimmed()); }

std::string lowercased(std::string_view text) { return toUtf8(fromUtf8(text).toLower()); }

std::string uppercased(std::string_view text) { return toUtf8(fromUtf8(text).toUpper()); }

std::vector<std::string> splitOnWhitespace(std::string_view text) {
    std::vector<std::string> pieces;
    const QString source = fromUtf8(text);
    qsizetype start = -1;
    // Runs one step past the end and treats that position as space, so a piece reaching the end is
    // still flushed. A start of -1 means no piece is open: "  a bc " gives "a" and "bc".
    for (qsizetype i = 0; i <= source.size(); ++i) {
        const bool space = i == source.size() || source.at(i).isSpace();
        if (space && start >= 0) {
            pieces.push_back(toUtf8(source.mid(start, i - start)));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return pieces;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text.append(separator);
        text.append(parts[i]);
    }
    return text;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), so each UTF-8 sequence counts
    // once.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

std::string replacedAll(std::string_view text, std::string_view from, std::string_view to) {
    // Without this guard an empty pattern would match at the same position forever.
    if (from.empty())
        return std::string(text);
    std::string result;
    std::size_t at = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos; found = text.find(from, at)) {
        result.append(text.substr(at, found - at)).append(to);
        // The search resumes after the match, so replacements never overlap or rescan inserted
        // text: "aaa" with "aa" replaced by "b" gives "ba".
        at = found + from.size();
    }
    return result.append(text.substr(at));
}

} // namespace quillmark
