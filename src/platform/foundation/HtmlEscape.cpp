/*
 * Copies text byte by byte, replacing the five HTML-special characters with entities, so "a<b"
 * becomes "a&lt;b"; other bytes, multibyte UTF-8 included, pass through unchanged.
 */
#include "platform/foundation/HtmlEscape.h"

namespace quillmark {

std::string htmlEscaped(std::string_view text) {
    std::string escaped;
    // The output is never shorter than the input.
    escaped.reserve(text.size());
    for (const char character : text) {
        switch (character) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

} // namespace quillmark
