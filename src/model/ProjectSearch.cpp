/*
 * Answers the project-wide search by plain word matching. Each `matchesSearch` overload gathers
 * the texts shown for one kind of asset (still, motion clip or 9:16 version), adds marker words,
 * and passes them with tags and people's names to `searchQuery`. `searchQuery` lowercases
 * everything and requires each query word to sit inside some text. `searchHits` runs the overloads
 * over the project's frames, then motions, then social versions, and builds one hit per match. A
 * hit's detail line joins names and at most six tags, and it uses the same tag fallback that
 * matching uses.
 */
#include "model/ProjectSearch.h"

#include <algorithm>

#include "model/DisplayTexts.h"
#include "model/FileNames.h"
#include "model/FrameMotionLists.h"
#include "model/PeopleAndTags.h"
#include "platform/foundation/Text.h"

namespace quillmark {

namespace {

// A hit's detail shows at most this many tags.
constexpr std::size_t detailTagCount = 6;

// Linear scan. Duplicate ids in the list change nothing.
bool contains(const std::vector<Uuid>& ids, const Uuid& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Names of the project's people that the asset lists, in the order of `people`.
std::vector<std::string> namesOfListedPeople(const std::vector<NamedPerson>& people,
                                             const std::vector<Uuid>& personIDs) {
    // An id that no project person has adds no name. A person listed twice in `personIDs` still
    // adds a name only once, because the loop runs over `people`.
    std::vector<std::string> names;
    for (const auto& person : people)
        if (contains(personIDs, person.id))
            names.push_back(person.name);
    return names;
}

// The clip's own tags win whenever it has any. Otherwise it uses the tags of the still that
// `nearestFrame` picks for the clip's start. When no still is found, the clip has no tags.
std::vector<std::string> motionTags(const MotionCandidate& motion,
                                    const std::vector<CandidateFrame>& frames) {
    if (!motion.tags.empty())
        return motion.tags;
    const auto nearest = nearestFrame(motion.start, frames);
    return nearest ? nearest->tags : std::vector<std::string>{};
}

// Same rule for versions: own tags first, else the ones `inheritedTags` borrows from the stills.
// Matching and the hit detail both call this, so they always see the same tags.
std::vector<std::string> versionTags(const SocialVersion& version,
                                     const std::vector<CandidateFrame>& frames) {
    return version.tags.empty() ? inheritedTags(version, frames) : version.tags;
}

void appendFirstTags(std::vector<std::string>& parts, const std::vector<std::string>& tags) {
    // The `min` keeps the insert within the list. For example, 9 tags add the first 6, and 2 tags
    // add both.
    const auto count = std::min(tags.size(), detailTagCount);
    parts.insert(parts.end(), tags.begin(), tags.begin() + static_cast<std::ptrdiff_t>(count));
}

// An unset marker becomes an empty text, which adds nothing for a word to hit.
std::string marker(bool isSet, std::string_view word) {
    return isSet ? std::string(word) : std::string();
}

} // namespace

bool searchQuery(std::string_view query, const std::vector<std::string>& matches,
                 const std::vector<std::string>& tags, const std::vector<std::string>& names) {
    // Both the query and every text are lowercased, so "Hero" finds "hero". A query such as "below
    // quality" splits into two words, and each one is found inside the single marker text "Below
    // quality".
    const auto words = splitOnWhitespace(lowercased(trimmed(query)));
    if (words.empty())
        return true;

    std::vector<std::string> haystack;
    haystack.reserve(matches.size() + tags.size() + names.size());
    for (const auto* list : {&matches, &tags, &names})
        for (const auto& text : *list)
            haystack.push_back(lowercased(text));

    // AND across words, OR across texts, and plain substring tests. So "ali" matches "Alice", and
    // word order in the query does not matter.
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return std::any_of(haystack.begin(), haystack.end(),
                           [&](const std::string& text) { return text.find(word) != std::string::npos; });
    });
}

bool matchesSearch(const CandidateFrame& frame, std::string_view query,
                   const std::vector<NamedPerson>& people) {
    const std::vector<std::string> texts{
        frame.lyric,
        std::string(rawValue(frame.visualAction)),
        fileStem(frame.thumbnailPath),
        fileStem(frame.rescuedPath),
        frame.scores.summaryLine(),
        marker(frame.isFresh, "new"),
        marker(frame.scores.isBelowQuality(), "Below quality"),
    };
    // Names come in the order of `people`. That only matters for the lists handed in, not for the
    // result.
    return searchQuery(query, texts, frame.tags, namesOfListedPeople(people, frame.personIDs));
}

bool matchesSearch(const SocialVersion& version, std::string_view query,
                   const std::vector<CandidateFrame>& frames) {
    const std::vector<std::string> texts{
        version.recipeSummary(),
        version.sectionName,
        std::string(rawValue(version.captionStyle)),
        std::string(rawValue(version.captionFont)),
        std::string(rawValue(version.look)),
        std::string(rawValue(version.framing)),
        fileStem(version.posterPath),
        marker(version.isFresh, "new"),
    };
    // Versions are not tied to people, so no names are searched.
    return searchQuery(query, texts, versionTags(version, frames), {});
}

bool matchesSearch(const MotionCandidate& motion, std::string_view query,
                   const std::vector<NamedPerson>& people, const std::vector<CandidateFrame>& frames) {
    const std::vector<std::string> texts{
        motion.lyric,
        motion.reason,
        fileStem(motion.filePath),
        marker(motion.isFresh, "new"),
    };
    return searchQuery(query, texts, motionTags(motion, frames),
                       namesOfListedPeople(people, motion.personIDs));
}

std::vector<ProjectSearchHit> searchHits(const QuillmarkProject& project, std::string_view query) {
    // Unlike `searchQuery`, where a blank query matches everything, a blank query here yields no
    // hits at all.
    const std::string trimmedQuery = trimmed(query);
    if (trimmedQuery.empty())
        return {};

    std::vector<ProjectSearchHit> hits;
    for (const auto& frame : project.frames) {
        if (!matchesSearch(frame, trimmedQuery, project.people))
            continue;
        // "Hero" shows in the detail but is not searched: the hero mark itself is no text.
        std::vector<std::string> parts;
        // Detail order is "Hero", then the names in the order of the still's own `personIDs`, then
        // up to six tags. Ids with no named person are skipped.
        if (frame.isHero)
            parts.emplace_back("Hero");
        for (const auto& personID : frame.personIDs)
            if (auto name = project.personName(personID))
                parts.push_back(std::move(*name));
        appendFirstTags(parts, frame.tags);
        // Heroes are reported under the "hero" section and every other still under "social". The
        // title is the still's time as clock text.
        hits.push_back({frame.id, ProjectSearchHit::AssetKind::still, frame.isHero ? "hero" : "social",
                        clockText(frame.timestamp), joined(parts, " · ")});
    }

    for (const auto& motion : project.motions) {
        if (!matchesSearch(motion, trimmedQuery, project.people, project.frames))
            continue;
        std::vector<std::string> parts;
        for (const auto& personID : motion.personIDs)
            if (auto name = project.personName(personID))
                parts.push_back(std::move(*name));
        appendFirstTags(parts, motionTags(motion, project.frames));
        // Clips use their range label as the title. Their detail has names and tags but no hero
        // mark.
        hits.push_back({motion.id, ProjectSearchHit::AssetKind::clip, "motion", motion.rangeLabel(),
                        joined(parts, " · ")});
    }

    for (const auto& version : project.socialVersions) {
        if (!matchesSearch(version, trimmedQuery, project.frames))
            continue;
        std::vector<std::string> parts;
        appendFirstTags(parts, versionTags(version, project.frames));
        // Versions use their recipe summary as the title, and their detail holds tags only.
        hits.push_back({version.id, ProjectSearchHit::AssetKind::vertical, "batch", version.recipeSummary(),
                        joined(parts, " · ")});
    }
    return hits;
}

} // namespace quillmark
