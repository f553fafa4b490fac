/*
 * Makes a batch of new social versions for one range and section. socialBatch gathers the inputs
 * from a project. makeSocialVersions settles the range, lists the recipes not yet made there with
 * recipeCombinations, and plans each version's cuts with planSocialCuts and avoidUsedSources.
 * Existing versions shape the batch in three ways: recipes excluded at the same section and start,
 * exact recipe keys skipped, and source times the new cuts move off.
 */
#include "social/SocialPlanning.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>
#include <utility>

#include "model/social/RecipeKeys.h"
#include "social/BeatMarkers.h"
#include "social/SocialCuts.h"
#include "social/SocialRecipes.h"

namespace quillmark {

namespace {

// A master of unknown length counts as none, so that ranges stay finite.
double knownDuration(double masterDuration) {
    return std::isfinite(masterDuration) ? masterDuration : 0.0;
}

// Blank here is spaces and tabs only, as a line of nothing but line breaks
// still counts as sung.
bool hasText(std::string_view text) {
    return text.find_first_not_of(" \t") != std::string_view::npos;
}

double autoRangeAnchor(const std::vector<TranscriptSegment>& transcript,
                       const std::vector<AudioEnergySample>& energy) {
    // The first line with text wins, even after blank segments. With none, the loudest sample
    // anchors the range, and among equal samples the first wins.
    for (const auto& segment : transcript)
        if (hasText(segment.text))
            return segment.start;
    if (energy.empty())
        return 0;
    const auto loudest = std::max_element(energy.begin(), energy.end(),
                                          [](const auto& a, const auto& b) { return a.energy < b.energy; });
    return loudest->start;
}

} // namespace

SongSection::Range socialAutoRange(const std::vector<TranscriptSegment>& transcript,
                                   const std::vector<AudioEnergySample>& energy, double masterDuration) {
    const double duration = knownDuration(masterDuration);
    // Example: a 40 s master gives 15 s and a 6 s master gives 6 s; an unknown or 0.3 s one gives
    // 0.5 s.
    const double length = duration < 0.5 ? 0.5 : std::min(duration, 15.0);
    // The latest start that keeps the range inside the master, never below 0. Example: a 40 s
    // master gives 25, so an anchor at 30 yields [25, 40].
    const double latestStart = std::max(std::max(duration, 0.5) - length, 0.0);
    double anchor = autoRangeAnchor(transcript, energy);
    // A negative or not-a-number anchor starts at 0.
    if (!(anchor >= 0))
        anchor = 0;
    const double start = std::min(latestStart, anchor);
    return {start, start + length};
}

int visualSourceCount(const QuillmarkProject& project) {
    return (project.sourceBookmark ? 1 : 0) + static_cast<int>(project.extraClipBookmarks.size());
}

SocialBatch socialBatch(const QuillmarkProject& project, std::optional<double> rangeStart,
                        std::optional<double> rangeDuration, std::size_t limit, std::string sectionName) {
    // The lists are taken by reference from `project`, so the batch must not outlive it.
    return SocialBatch{
        .styles = project.enabledCaptionStyles,
        .fonts = project.enabledCaptionFonts,
        .looks = project.enabledLooks,
        .framings = project.enabledFramings,
        .pacing = project.socialPacing,
        .transcript = project.transcript,
        .energy = project.audioEnergy,
        .frames = project.frames,
        .masterDuration = project.sourceDuration,
        .clipCount = visualSourceCount(project),
        .rangeStart = rangeStart,
        .rangeDuration = rangeDuration,
        .limit = limit,
        .sectionName = std::move(sectionName),
        .existing = project.socialVersions,
    };
}

std::vector<SocialVersion> makeSocialVersions(const SocialBatch& batch) {
    const double masterDuration = knownDuration(batch.masterDuration);
    double start = 0;
    double end = 0;
    // A start that is not a number is no range at all.
    if (batch.rangeStart && std::isfinite(*batch.rangeStart) && batch.rangeDuration &&
        *batch.rangeDuration > 0) {
        start = *batch.rangeStart;
        // The end keeps at least 0.5 s after the start and otherwise stops at the master's end.
        // Example: start 10, duration 20 and master 25 give end 25; a start beyond the master
        // gives start + 0.5.
        end = std::max(start + 0.5, std::min(start + *batch.rangeDuration, masterDuration));
    } else {
        const auto range = socialAutoRange(batch.transcript, batch.energy, masterDuration);
        start = range.lower;
        end = range.upper;
    }

    const std::vector<double> markers = energyPeakMarkers(batch.energy, start, end);

    std::set<std::string> excluded;
    std::set<std::string> existingKeys;
    std::vector<double> usedSources;
    for (const auto& version : batch.existing) {
        // Within a quarter second counts as the same place even when the
        // starts round to different half seconds in the recipe key.
        if (version.sectionName == batch.sectionName && std::fabs(version.rangeStart - start) < 0.25)
            excluded.insert(
                recipeIdentity(version.captionStyle, version.captionFont, version.look, version.framing));
        // Keys and source times are gathered from every existing version, whatever its section or
        // start.
        existingKeys.insert(version.recipeKey());
        for (const auto& cut : version.cuts)
            usedSources.push_back(cut.sourceStart);
    }

    const auto combinations =
        recipeCombinations(batch.styles, batch.fonts, batch.looks, batch.framings, batch.limit, excluded);
    const int clipCount = std::max(batch.clipCount, 1);
    // Seeds start at three times the number of existing versions, so the same recipe position gets
    // a different seed once versions exist.
    const std::size_t seedBase = 3 * batch.existing.size();

    std::vector<SocialVersion> versions;
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        const auto& recipe = combinations[i];
        // A recipe skipped here still uses up its index, and so its seed, and the batch can come
        // out shorter than `limit`.
        if (existingKeys.contains(
                recipeKey(recipe.style, recipe.font, recipe.look, recipe.framing, batch.sectionName, start)))
            continue;
        SocialVersion version;
        version.captionStyle = recipe.style;
        version.captionFont = recipe.font;
        version.look = recipe.look;
        version.framing = recipe.framing;
        version.pacing = batch.pacing;
        version.rangeStart = start;
        version.rangeDuration = end - start;
        version.captionOffset = 0;
        version.cuts =
            avoidUsedSources(planSocialCuts(markers, batch.frames, batch.energy, clipCount, i + seedBase,
                                            batch.pacing, start, end, masterDuration),
                             usedSources, masterDuration);
        version.isKept = true;
        version.posterPath.clear();
        version.sectionName = batch.sectionName;
        version.isFresh = false;
        version.tags.clear();
        versions.push_back(std::move(version));
    }
    return versions;
}

} // namespace quillmark
