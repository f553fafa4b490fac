/*
 * Cleans typed text into one path component in three passes: separators and control bytes are
 * replaced, the ends are trimmed, then the length is capped in bytes without splitting a UTF-8
 * character.
 */
#include "platform/foundation/SafeName.h"

namespace quillmark {

namespace {

constexpr std::size_t maximumNameBytes = 255;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace

std::string safeFileName(std::string_view text, std::string_view fallback) {
    std::string name;
    name.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab, line breaks and the like become a space, so "a\tb/c" gives "a b-c". Bytes from 0x80
        // up pass through unchanged.
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            name.push_back(isSpace(c) ? ' ' : '-');
        else
            name.push_back(c);
    }
    std::size_t begin = 0;
    // Dots and spaces are skipped together from the front, so " . .env" becomes "env"; only spaces
    // are trimmed from the back.
    while (begin < name.size() && (isSpace(name[begin]) || name[begin] == '.'))
        ++begin;
    std::size_t end = name.size();
    while (end > begin && isSpace(name[end - 1]))
        --end;
    name = name.substr(begin, end - begin);

    if (name.size() > maximumNameBytes) {
        // name[cut] exists because the size exceeds the cap. After stepping back, the byte at cut
        // starts a character, so keeping the bytes before it keeps whole characters. The cut can
        // expose trailing spaces, hence the second trim.
        std::size_t cut = maximumNameBytes;
        // Never end inside a UTF-8 sequence: step back over continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
        while (!name.empty() && isSpace(name.back()))
            name.pop_back();
    }
    if (name.empty())
        return std::string(fallback);
    return name;
}

} // namespace quillmark
