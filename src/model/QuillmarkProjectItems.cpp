// Small changes of one still or clip: local search tags and face prints.

#include "model/QuillmarkProject.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace quillmark {

namespace {

// Finds the first item with the id, and an unknown id changes nothing. Tags are compared after
// lowercasing, so adding "Beach" where "beach" exists does nothing. A new keyword is stored as
// given, not lowercased.
template <class Item> void addKeyword(std::vector<Item>& items, const std::string& keyword, const Uuid& id) {
    const auto item = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
    if (item == items.end())
        return;
    const std::string folded = lowercased(keyword);
    if (std::any_of(item->tags.begin(), item->tags.end(),
                    [&](const std::string& tag) { return lowercased(tag) == folded; }))
        return;
    item->tags.push_back(keyword);
}

} // namespace

void QuillmarkProject::addKeywordToFrame(const std::string& keyword, const Uuid& frameID) {
    addKeyword(frames, keyword, frameID);
}

void QuillmarkProject::addKeywordToMotion(const std::string& keyword, const Uuid& motionID) {
    addKeyword(motions, keyword, motionID);
}

void QuillmarkProject::setFacePrints(const std::vector<std::vector<std::uint8_t>>& prints,
                                     const Uuid& stillID) {
    // Each frame with the id gets its own copy of the prints, replacing any earlier ones. Motions
    // are not searched, and an unknown id changes nothing.
    for (auto& frame : frames) {
        if (frame.id == stillID)
            frame.facePrints = prints;
    }
}

} // namespace quillmark
