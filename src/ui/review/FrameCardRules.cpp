/*
 * Works out what a still card shows apart from its widgets: which version it opens on and how the
 * arrows move, the version badge, the caption, the spoken label, the people's names and the border
 * look. A version choice stays pinned to the signature of the list it was made from. When that
 * list's paths or order change, the card falls back to the default version.
 */
#include "ui/review/FrameCardRules.h"

#include <algorithm>

#include <fmt/format.h>

#include "social/CaptionLine.h"
#include "stills/pictures/UpscaleFiles.h"

namespace quillmark {

std::string versionSignature(const std::vector<StillPixels::Version>& versions) {
    std::string signature;
    for (std::size_t index = 0; index < versions.size(); ++index) {
        if (index > 0)
            signature += '\n';
        signature += versions[index].path;
    }
    return signature;
}

std::optional<std::size_t> shownVersionIndex(const std::vector<StillPixels::Version>& versions,
                                             const VersionChoice& choice, bool preferCreative) {
    if (versions.empty())
        return std::nullopt;
    // Any change to the paths, or to their order, unpins the choice; while the choice is pinned,
    // the index is still clamped in case it runs past the end.
    if (versionSignature(versions) == choice.pinnedSignature)
        return std::min(choice.index, versions.size() - 1);
    // The default index is clamped as well, so the result is always a valid index into a non-empty
    // list.
    return std::min(StillPixels::defaultVersionIndex(versions, preferCreative), versions.size() - 1);
}

VersionChoice stepVersion(const std::vector<StillPixels::Version>& versions, const VersionChoice& choice,
                          bool preferCreative, int step) {
    if (versions.size() < 2)
        return choice;
    const auto count = static_cast<long>(versions.size());
    // The optional always holds a value here, because a list of two or more versions is never
    // empty.
    const auto current = static_cast<long>(*shownVersionIndex(versions, choice, preferCreative));
    // The double modulo wraps negative steps: with 3 versions, current 0 and step -1, ((0 - 1) % 3
    // + 3) % 3 gives 2, the last version.
    const long next = ((current + step) % count + count) % count;
    // The new choice is pinned to this list's signature, so it only holds while the list stays the
    // same.
    return {static_cast<std::size_t>(next), versionSignature(versions)};
}

VersionLabel versionLabel(const std::vector<StillPixels::Version>& versions,
                          std::optional<std::size_t> shown) {
    if (!shown || *shown >= versions.size())
        return {};
    const StillPixels::Version& version = versions[*shown];
    switch (version.role) {
    case StillPixels::VersionRole::original:
        // A still whose only version is its original gets no badge and no spoken part.
        if (versions.size() < 2)
            return {};
        return {"Original", "Original, "};
    case StillPixels::VersionRole::creative:
        return {"Creative upscale", "Creative upscale, "};
    case StillPixels::VersionRole::saved: {
        // The title comes from the saved file's path; "Saved" is used when no title can be read
        // from it.
        const std::string title = StillPixels::versionTitle(version.path).value_or("Saved");
        return {title, title + ", "};
    }
    }
    return {};
}

std::string frameCaption(const CandidateFrame& still) {
    std::string caption = cleanCaptionLine(still.lyric);
    if (!caption.empty())
        return caption;
    // The expression and warning are only used when the lyric cleans to an empty string.
    if (const std::optional<std::string> expression = still.scores.showsSmile(still.tags)) {
        caption = *expression;
        if (const std::optional<std::string> warning = still.scores.warningText())
            caption += " \u00B7 " + *warning;
        return caption;
    }
    return still.scores.reasonText();
}

std::string frameAccessibilityText(const CandidateFrame& still, const VersionLabel& version) {
    // The cast truncates toward zero, so an overall score of 0.876 is read as 87.
    const auto score = static_cast<long long>(still.scores.overall() * 100);
    return fmt::format("Frame at {}, score {}, {}{}{}", still.timecode(), score,
                       still.scores.isBelowQuality() ? "Below quality, " : "", version.spoken,
                       frameCaption(still));
}

std::vector<std::string> stillPeopleNames(const CandidateFrame& still, const QuillmarkProject* project) {
    std::vector<std::string> names;
    if (!project)
        return names;
    // Names keep the still's person order; an id with no name, or with an empty name, in the
    // project is skipped.
    for (const Uuid& id : still.personIDs)
        if (std::optional<std::string> name = project->personName(id); name && !name->empty())
            names.push_back(std::move(*name));
    return names;
}

CardLook cardLook(bool isFocused, bool isGridSelected) {
    if (isGridSelected)
        return CardLook::gridSelected;
    return isFocused ? CardLook::focused : CardLook::plain;
}

} // namespace quillmark
