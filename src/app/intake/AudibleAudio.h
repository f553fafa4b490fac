#pragma once

// Whether a project's audio can be heard, for the lyric audio check. Both
// functions hold no state and run on any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quillmark {

// The first candidate file (extra, vocal stem, audio, preview; existing,
// without repeats) whose sound can be heard decides true; unknown when none
// can and one could not tell. Returns the audio URL with the verdict.
std::pair<std::filesystem::path, std::optional<bool>>
audibleAudioVerdict(const std::optional<std::filesystem::path>& candidate, const std::string& vocalStemPath,
                    const std::filesystem::path& audio, const std::optional<std::filesystem::path>& preview,
                    std::stop_token stop = {});

// Resolves the grants (stale refused), holds the files open while `body`
// runs and calls it with (master or none, audio): the song when there is
// one, else the master. Throws BookmarkError::unavailable without grants,
// and the resolution's error.
void withAudioSource(const std::optional<std::vector<std::uint8_t>>& master,
                     const std::optional<std::vector<std::uint8_t>>& song,
                     const std::function<void(const std::optional<std::filesystem::path>& master,
                                              const std::filesystem::path& audio)>& body);

} // namespace quillmark
