/*
 * Chooses an empty list's message: the fresh-only switch comes first, then a search text that is
 * more than white space, then the list's default.
 */
#include "ui/review/EmptyListText.h"

#include <QString>

namespace quillmark {

std::string emptyListText(std::string_view defaultText, std::string_view noun, std::string_view libraryQuery,
                          bool showFreshOnly) {
    if (showFreshOnly)
        return noun == "clips" ? "No new clips in this pass." : "No new stills in this pass.";
    // Trimmed as Unicode white space and line breaks, not only ASCII.
    const std::string query =
        QString::fromUtf8(libraryQuery.data(), qsizetype(libraryQuery.size())).trimmed().toStdString();
    if (!query.empty())
        return "No " + std::string(noun) + " match \u201C" + query +
               "\u201D. The list above searches the whole project.";
    return std::string(defaultText);
}

} // namespace quillmark
