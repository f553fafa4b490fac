/*
 * Produces the shortened display form of an API key. It counts user-perceived characters, so a key
 * with accents or emoji is cut only between whole characters.
 */
#include "stills/rescue/OpenAIKeyMask.h"

#include <vector>

#include <QString>
#include <QTextBoundaryFinder>

#include "platform/foundation/Text.h"

namespace quillmark::OpenAIKeyStore {

std::string maskedKey(std::string_view key) {
    const QString text = QString::fromStdString(trimmed(key));

    // Grapheme cluster boundaries, so that an accented letter or an emoji
    // counts as one character.
    std::vector<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Each boundary recorded is the end of one grapheme, so the list has one entry per character
    // and an empty key gives none.
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary())
        boundaries.push_back(at);

    const std::size_t characters = boundaries.size();
    if (characters < 9)
        return "\u2022\u2022\u2022\u2022";
    // For 10 characters the ends are 1 to 10: the head keeps 3, and boundaries[5] = 6 starts the
    // tail at the 7th character, leaving 4.
    const qsizetype headEnd = boundaries[2];
    const qsizetype tailStart = boundaries[characters - 5];
    return (text.left(headEnd) + QChar(0x2026) + text.mid(tailStart)).toStdString();
}

} // namespace quillmark::OpenAIKeyStore
