/*
 * Decides whether a project's audio can be heard, and hands the granted master and song paths to a
 * callback. audibleAudioVerdict gathers existing, deduplicated candidate files and asks the
 * analyzer about each in turn. withAudioSource resolves and opens the grants before calling the
 * body.
 */
#include "app/intake/AudibleAudio.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"

namespace quillmark {

namespace fs = std::filesystem;

std::pair<fs::path, std::optional<bool>>
audibleAudioVerdict(const std::optional<fs::path>& candidate, const std::string& vocalStemPath,
                    const fs::path& audio, const std::optional<fs::path>& preview, std::stop_token stop) {
    std::vector<fs::path> candidates;
    // Paths are normalised lexically before deduplication, so a/./b and a/b count once; paths that
    // do not exist are skipped.
    auto consider = [&](const fs::path& path) {
        std::error_code error;
        if (path.empty() || !fs::exists(path, error))
            return;
        const fs::path standardized = path.lexically_normal();
        if (std::find(candidates.begin(), candidates.end(), standardized) == candidates.end())
            candidates.push_back(standardized);
    };
    if (candidate)
        consider(*candidate);
    if (!vocalStemPath.empty())
        consider(fs::path(vocalStemPath));
    consider(audio);
    if (preview)
        consider(*preview);

    bool couldNotTell = false;
    for (const fs::path& path : candidates) {
        const std::optional<bool> heard = AudioActionAnalyzer::hasAudibleAudio(path, stop);
        // Any audible candidate answers true at once. false needs every candidate to say no, and
        // one undecided answer makes the verdict unknown. With no candidates the verdict is false.
        if (heard == true)
            return {audio, true};
        if (!heard)
            couldNotTell = true;
    }
    return {audio, couldNotTell ? std::nullopt : std::optional<bool>(false)};
}

void withAudioSource(
    const std::optional<std::vector<std::uint8_t>>& masterGrant,
    const std::optional<std::vector<std::uint8_t>>& songGrant,
    const std::function<void(const std::optional<fs::path>& master, const fs::path& audio)>& body) {
    if (!masterGrant && !songGrant)
        throw BookmarkError(BookmarkError::unavailable);
    // Each access is let go when this returns or throws.
    std::shared_ptr<const PersistentBookmarkAccess> masterAccess;
    std::shared_ptr<const PersistentBookmarkAccess> songAccess;
    if (masterGrant)
        masterAccess = PersistentBookmarkAccess::open(resolveBookmark(*masterGrant, false));
    if (songGrant)
        songAccess = PersistentBookmarkAccess::open(resolveBookmark(*songGrant, false));
    const std::optional<fs::path> masterURL =
        masterAccess ? std::optional<fs::path>(masterAccess->url) : std::nullopt;
    // When a song grant is present, it is the audio; otherwise the master doubles as the audio
    // source.
    body(masterURL, songAccess ? songAccess->url : masterAccess->url);
}

} // namespace quillmark
