#pragma once

// Turning what a drop or a launch hands over (URL objects, bytes, text) into
// local file paths. Keeps no state; callable from any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <QUrl>

namespace quillmark {

// One item loaded from a dropped entry: nothing, a URL object, bytes or text.
using DroppedItem = std::variant<std::monostate, QUrl, std::vector<std::uint8_t>, std::string>;

// The absolute path with "." and ".." resolved and no trailing separator.
std::filesystem::path standardizedFileURL(const std::filesystem::path& path);

// The local file an item names; none for no item, a URL that is not a local
// file, or bytes or text that name no file.
std::optional<std::filesystem::path> droppedItemURL(const DroppedItem& item);

// Bytes holding a path or file URL as UTF-8 or UTF-16 (one trailing zero byte
// allowed, which never splits a UTF-16 code unit); bytes that are UTF-8 but
// name no file, and UTF-16 of odd length, give none as text.
std::optional<std::filesystem::path> fileURLFromData(const std::vector<std::uint8_t>& data);

// A path starting with "/", a "file:" URL (any case, also malformed ones) or
// another file URL; none for anything else.
std::optional<std::filesystem::path> fileURLFromText(std::string_view text);

// The path of a text that starts with "file:" (any case), by taking the
// prefix off and percent-decoding the rest.
std::filesystem::path fileURLFromFileURLText(std::string_view text);

// True when parsing `text` into `url` kept the whole path (no fragment cut off).
bool fileURLKeepsPath(const QUrl& url, std::string_view text);

} // namespace quillmark
