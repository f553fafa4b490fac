/*
 * Parses and checks the request heads of the preview server: the request line's target, the Host
 * lines, percent escapes and UTF-8 validity. fileURL maps a target lexically to a path under the
 * root by dropping the query, decoding escapes and refusing ".." and NUL, then checks the text
 * still begins with the root. servedPath repeats that check on the canonical path, and contentType
 * picks the Content-Type from the extension.
 */
#include "share/SharePreviewServerRequests.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>
#include <utility>
#include <vector>

namespace quillmark::SharePreviewRequests {

namespace fs = std::filesystem;

namespace {

// The byte length of a line break at `at`: LF, VT, FF, CR (CR LF counts as
// one, and empty lines are dropped anyway), U+0085, U+2028, U+2029; 0 for
// anything else.
std::size_t lineBreakLength(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x0A && byte <= 0x0D)
        return 1;
    // U+0085 is C2 85 in UTF-8 and U+2028 and U+2029 are E2 80 A8 and E2 80 A9; starts_with on the
    // rest cannot read past the end.
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("\xC2\x85"))
        return 2;
    if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9"))
        return 3;
    return 0;
}

// Empty pieces are dropped, so "/a//b/" gives "a" and "b"; start may reach size once, so a last
// piece without a following separator is kept.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Trims spaces and tabs only; a value of blanks alone is empty.
std::string_view trimmedBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A text test, not a filesystem one: "/srv/share" holds itself and "/srv/share/a" but not
// "/srv/shared", because the prefix gets a trailing slash.
bool isInside(const fs::path& path, const fs::path& root) {
    const std::string& text = path.native();
    const std::string& rootText = root.native();
    if (text == rootText)
        return true;
    const std::string prefix = rootText.ends_with('/') ? rootText : rootText + '/';
    return text.starts_with(prefix);
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        std::size_t length = 0;
        char32_t scalar = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            scalar = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            scalar = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            scalar = lead & 0x07;
        } else {
            return false;
        }
        // Subtracting avoids overflow because at is below size; a sequence cut off at the end
        // fails instead of reading past it.
        if (bytes.size() - at < length)
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Six payload bits per continuation byte: E2 82 AC gives ((2 << 6) | 2) << 6 | 0x2C =
            // 0x20AC.
            scalar = (scalar << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and scalars past U+10FFFF.
        static constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
        // Indexed by length: E0 80 80 decodes to 0, below 0x800, so it is refused as overlong.
        if (scalar < smallest[length] || (scalar >= 0xD800 && scalar <= 0xDFFF) || scalar > 0x10FFFF)
            return false;
        at += length;
    }
    return true;
}

// The target is the second space-separated word of the first non-empty line: "GET /a%20b HTTP/1.1"
// gives "/a%20b"; one word or an empty head gives "/".
std::string requestPath(std::string_view text) {
    std::string_view line;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        std::size_t breakLength = 0;
        while (end < text.size() && (breakLength = lineBreakLength(text, end)) == 0)
            ++end;
        if (end > at) {
            line = text.substr(at, end - at);
            break;
        }
        // Reached only when a break sits at at, so breakLength is at least 1 and the scan
        // advances.
        at = end + breakLength;
    }
    const auto words = pieces(line, ' ');
    return words.size() >= 2 ? std::string(words[1]) : std::string("/");
}

bool hostIsAllowed(std::string_view head, std::uint16_t port) {
    int hosts = 0;
    bool allowed = true;
    // Lines split on LF with one trailing CR dropped; the first line is the request line and is
    // skipped, and header names compare without regard to case.
    const auto lines = pieces(head, '\n');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || lowerAscii(line.substr(0, colon)) != "host")
            continue;
        ++hosts;
        const std::string value = lowerAscii(trimmedBlanks(line.substr(colon + 1)));
        const std::string portText = ":" + std::to_string(port);
        allowed = allowed && (value == "127.0.0.1" + portText || value == "localhost" + portText);
    }
    // A head with no Host line passes; two or more Host lines fail even when equal.
    return hosts == 0 || (hosts == 1 && allowed);
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            decoded.push_back(text[at]);
            continue;
        }
        // An escape needs two more bytes, so a trailing "%4" fails the whole decode.
        if (text.size() - at < 3)
            return std::nullopt;
        const int high = hexValue(text[at + 1]);
        const int low = hexValue(text[at + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%2F" becomes "/" and later splits as a separator in fileURL, and "%00" is caught there
        // by the NUL test.
        decoded.push_back(static_cast<char>(high * 16 + low));
        at += 2;
    }
    if (!isValidUtf8(decoded))
        return std::nullopt;
    return decoded;
}

std::optional<fs::path> fileURL(const fs::path& root, std::string_view requestPath) {
    const auto beforeQuery = pieces(requestPath, '?');
    // "/a.jpg?v=2" keeps "/a.jpg"; an empty target becomes the index page below.
    std::string path(beforeQuery.empty() ? requestPath : beforeQuery.front());
    if (path.empty() || path == "/")
        path = "/index.html";
    // When decoding fails, the undecoded text is used as it stands.
    if (auto decoded = percentDecoded(path))
        path = std::move(*decoded);
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    fs::path candidate = root;
    // "//a" and "/a/" both map to root/a; "." is skipped, and any ".." refuses the request even
    // where it would stay inside.
    for (const std::string_view piece : pieces(path, '/')) {
        if (piece == "..")
            return std::nullopt;
        if (piece != ".")
            candidate /= piece;
    }
    if (!isInside(candidate, root))
        return std::nullopt;
    return candidate;
}

std::optional<fs::path> servedPath(const fs::path& realRoot, const fs::path& candidate) {
    std::error_code error;
    // canonical resolves every link and needs the file to exist; realRoot must be canonical
    // itself, or the prefix test cannot match.
    fs::path real = fs::canonical(candidate, error);
    if (error || !isInside(real, realRoot))
        return std::nullopt;
    return real;
}

std::string_view contentType(const fs::path& file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> types{{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".png", "image/png"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".json", "application/json"},
    }};
    // extension() keeps the dot and lower-casing lets ".JPG" match ".jpg"; "set.tar.gz" is looked
    // up as ".gz".
    const std::string extension = lowerAscii(file.extension().native());
    for (const auto& [known, type] : types)
        if (extension == known)
            return type;
    return "application/octet-stream";
}

} // namespace quillmark::SharePreviewRequests
