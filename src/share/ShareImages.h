#pragma once

// Which pictures of a pack a Share folder takes, and the names their copies get.

#include <array>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::ShareComposer {

// Compared with a file's lower-cased extension.
inline constexpr std::array<std::string_view, 5> imageExtensions{"jpg", "jpeg", "png", "webp", "gif"};

// At most this many pictures are listed from the chosen folder.
inline constexpr std::size_t imageLimit = 240;

// The names the pack gives its proofs, stills and heroes folders; an empty
// name is not looked at.
struct ShareFolderNames {
    std::string proofs;
    std::string stills;
    std::string heroes;

    bool operator==(const ShareFolderNames&) const = default;
};

// The pictures of the first of proofs, stills and heroes that holds any;
// throws ShareComposerError::noImages when none does.
std::vector<std::filesystem::path> shareImages(const std::filesystem::path& pack,
                                               const ShareFolderNames& folderNames);

// Regular files with a picture extension anywhere under `folder`, sorted by
// path: links are never followed, names beginning with a dot are skipped with
// everything under them, unreadable entries are passed over, and listing
// stops at `imageLimit`. Empty when the folder cannot be listed.
std::vector<std::filesystem::path> imageFiles(const std::filesystem::path& folder);

// Stable sort by full path as a file browser orders names: digit runs by
// their value, letters without regard to case.
void sortByPath(std::vector<std::filesystem::path>& paths);

// `name` when it is not in `used`, else "base-2.ext", "base-3.ext", …; the
// name returned is added to `used`.
std::string uniqueName(const std::string& name, std::set<std::string>& used);

} // namespace quillmark::ShareComposer
