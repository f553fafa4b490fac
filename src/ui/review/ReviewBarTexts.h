#pragma once

// The texts of the review bar and the project search list, apart from any
// widget.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/ProjectSearch.h"
#include "model/QuillmarkProject.h"

namespace quillmark {

// The stills, clips and verticals of the latest pass.
int freshItemCount(const QuillmarkProject& project);
// "New 12"
std::string freshButtonTitle(int freshCount);
// "37 kept"
std::string keptCountText(int keptCount);
// The search text without white space or line breaks at either end: what is
// searched and echoed, and whether the list and "Clear" show.
std::string trimmedQuery(std::string_view query);
// "3 in this project", or the no-match sentence echoing the trimmed query.
std::string searchResultsHeader(std::size_t hitCount, std::string_view trimmed);
// "Still 01:12": the kind and the title.
std::string hitAccessibleName(const ProjectSearchHit& hit);

} // namespace quillmark
