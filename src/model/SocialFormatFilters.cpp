/*
 * Filters a list of social sizes by whether each member appears in a second list. selected and
 * keeping keep the members the second list holds, and dropping keeps those it lacks. The first
 * list's order and repeats survive.
 */
#include "model/SocialFormatFilters.h"

#include <algorithm>

namespace quillmark {
namespace {

std::vector<SocialFormat> filtered(const std::vector<SocialFormat>& formats,
                                   const std::vector<SocialFormat>& other, bool keepMembers) {
    std::vector<SocialFormat> result;
    for (SocialFormat format : formats)
        if ((std::find(other.begin(), other.end(), format) != other.end()) == keepMembers)
            result.push_back(format);
    return result;
}

} // namespace

std::vector<SocialFormat> selected(const std::vector<SocialFormat>& formats,
                                   const std::vector<SocialFormat>& selection) {
    return filtered(formats, selection, true);
}

std::vector<SocialFormat> keeping(const std::vector<SocialFormat>& formats,
                                  const std::vector<SocialFormat>& wanted) {
    return filtered(formats, wanted, true);
}

std::vector<SocialFormat> dropping(const std::vector<SocialFormat>& formats,
                                   const std::vector<SocialFormat>& unwanted) {
    return filtered(formats, unwanted, false);
}

} // namespace quillmark
