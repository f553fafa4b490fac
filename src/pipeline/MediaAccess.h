#pragma once

// Holding the user's master and song open while work reads them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace quillmark {

// Receives the master (none for a song-only project) and the file whose sound
// is used: the song, else the master itself.
using MediaAccessBody = std::function<void(const std::optional<std::filesystem::path>& master,
                                           const std::filesystem::path& audio)>;

// Resolves the grants (stale grants refused), holds access to both files
// while `body` runs, and lets go of the song's access before the master's on
// every path. Throws BookmarkError::unavailable when neither grant is given,
// a grant's resolution error (the body does not run then), or the body's
// error. Callable from any thread.
void withMediaAccess(const std::optional<std::vector<std::uint8_t>>& master,
                     const std::optional<std::vector<std::uint8_t>>& song, const MediaAccessBody& body);

} // namespace quillmark
