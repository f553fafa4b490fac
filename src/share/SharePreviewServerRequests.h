#pragma once

// Reading one request of the Share preview server: its target, its Host
// header, and the file inside the Share folder that the target names. Plain
// text and path work with no sockets, so it can be fuzzed on its own.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark::SharePreviewRequests {

bool isValidUtf8(std::string_view bytes);

// The request target: the second space-separated piece of the first
// non-empty line (lines end at any Unicode line break), "/" when there is
// none. The method and version are ignored.
std::string requestPath(std::string_view text);

// False when the head holds a Host header other than "127.0.0.1:<port>" or
// "localhost:<port>", or more than one, so a page that reaches the loopback
// through a name of its own (DNS rebinding) is refused. A head without one
// (not from a browser) passes.
bool hostIsAllowed(std::string_view head, std::uint16_t port);

// Percent decoding; none for a malformed escape or a result that is not UTF-8.
std::optional<std::string> percentDecoded(std::string_view text);

// The path inside `root` (an absolute, normal path) that the target names,
// compared as text: the query dropped, "" and "/" meaning "/index.html",
// percent decoding undone (kept as sent when malformed), slashes at both
// ends and "." pieces dropped. None for a NUL or a ".." piece after decoding.
std::optional<std::filesystem::path> fileURL(const std::filesystem::path& root, std::string_view requestPath);

// The candidate with every link resolved, when it exists and that real path
// is `realRoot` (the root's own real path) or lies inside it.
std::optional<std::filesystem::path> servedPath(const std::filesystem::path& realRoot,
                                                const std::filesystem::path& candidate);

// The Content-Type value for the file's lower-cased extension.
std::string_view contentType(const std::filesystem::path& file);

} // namespace quillmark::SharePreviewRequests
