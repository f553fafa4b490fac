#pragma once

// The file name extensions (lower case, without the dot) taken for video
// masters and for songs when a title is read from a file name or a dropped
// file is sorted. Membership only; both sets are made once on first use.

#include <set>
#include <string>

namespace quillmark {

const std::set<std::string>& knownVideoExtensions();
const std::set<std::string>& knownSongExtensions();

} // namespace quillmark
