/*
 * Answers Unicode questions by handing UTF-8 text to Qt. Text is decoded to QString, and scalars
 * are taken through UCS-4 so that surrogate pairs become single code points. Character classes
 * come from QChar categories and grapheme clusters from QTextBoundaryFinder, and results go back
 * out as UTF-8.
 */
#include "platform/foundation/UnicodeText.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

namespace quillmark {

namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

} // namespace

std::u32string unicodeScalars(std::string_view text) {
    const QList<uint> scalars = fromUtf8(text).toUcs4();
    std::u32string result;
    result.reserve(static_cast<std::size_t>(scalars.size()));
    for (uint scalar : scalars)
        result.push_back(static_cast<char32_t>(scalar));
    return result;
}

std::string utf8Text(std::u32string_view scalars) {
    return toUtf8(QString::fromUcs4(scalars.data(), static_cast<qsizetype>(scalars.size())));
}

bool isLetterMarkOrNumber(char32_t scalar) {
    return QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar);
}

bool isLetterScalar(char32_t scalar) {
    return QChar::isLetter(scalar);
}

bool isMarkScalar(char32_t scalar) {
    return QChar::isMark(scalar);
}

bool isUnassignedScalar(char32_t scalar) {
    return QChar::category(scalar) == QChar::Other_NotAssigned;
}

bool isControlScalar(char32_t scalar) {
    return QChar::category(scalar) == QChar::Other_Control;
}

bool isLineBreakScalar(char32_t scalar) {
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

std::string foldedCaseAndDiacritics(std::string_view text) {
    // Lower-cases, then decomposes to NFD so that each accented letter splits into a base letter
    // and non-spacing marks. Dropping those marks and recomposing to NFC leaves the base letters:
    // "É" becomes "e" plus U+0301, then "e".
    const QString decomposed = fromUtf8(text).toLower().normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (char32_t scalar : decomposed.toUcs4())
        if (QChar::category(scalar) != QChar::Mark_NonSpacing)
            kept.append(QString::fromUcs4(&scalar, 1));
    return toUtf8(kept.normalized(QString::NormalizationForm_C));
}

std::size_t graphemeCount(std::string_view text) {
    const QString source = fromUtf8(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, source);
    std::size_t count = 0;
    // The finder starts at position 0 and returns -1 once no boundary follows, so each step counts
    // one cluster and empty text counts none.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

std::string graphemePrefix(std::string_view text, std::size_t count) {
    const QString source = fromUtf8(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, source);
    qsizetype end = 0;
    // end moves to the boundary after each cluster taken. A count of 0 gives empty text, and a
    // count beyond the clusters stops at the whole text. Positions are UTF-16 offsets, which
    // left() also uses.
    for (std::size_t taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return toUtf8(source.left(end));
}

} // namespace quillmark
