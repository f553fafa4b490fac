#pragma once

// The text an empty still or clip list shows: the fresh-only switch and the
// search text explain an empty list before the list's own default does.

#include <string>
#include <string_view>

namespace quillmark {

// "No new clips in this pass." (noun exactly "clips") or "No new stills in
// this pass." while fresh-only is on; else, with a search text that is more
// than white space, "No <noun> match “<text>”. The list above searches the
// whole project."; else the default.
std::string emptyListText(std::string_view defaultText, std::string_view noun, std::string_view libraryQuery,
                          bool showFreshOnly);

} // namespace quillmark
