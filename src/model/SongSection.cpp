/*
 * Builds and adjusts lists of named time ranges over a song or a wedding film. defaultSections and
 * weddingSections lay sections out from clamped fractions of the duration. detectSections starts
 * from those defaults and replaces Intro, Hook, Verse and Outro with ranges found in the
 * transcript and an audio energy map, then carries over which names were selected before. uniqued
 * drops repeats by name and whole seconds. clampedRange and selectedRanges turn a stored range or
 * selection into concrete ranges, and the JSON pair reads and writes one section.
 */
#include "model/SongSection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "platform/foundation/Text.h"

namespace quillmark {

namespace {

// Planned lengths used when the duration is unknown: 3 minutes for music and 10 minutes for
// weddings.
constexpr double musicFallbackDuration = 180;
constexpr double weddingFallbackDuration = 600;

// Durations of 2 s or less, and durations that are not finite, are unknown:
// the builders then plan for a typical length instead.
double plannedDuration(double duration, double fallback) {
    return std::isfinite(duration) && duration > 2 ? duration : fallback;
}

SongSection makeSection(std::string name, double start, double duration, bool isSelected = false) {
    SongSection section;
    section.name = std::move(name);
    section.start = start;
    section.duration = duration;
    section.isSelected = isSelected;
    return section;
}

// Seconds truncated toward zero, as text for the repeat key.
std::string wholeSecondsText(double seconds) {
    // Casting a double outside the long long range is undefined. Non-finite values and magnitudes
    // of 9e18 or more are therefore printed as doubles; the limit stays below 2^63.
    constexpr double limit = 9.0e18;
    if (std::isfinite(seconds) && std::fabs(seconds) < limit)
        return fmt::format("{}", static_cast<long long>(seconds));
    return fmt::format("{}", seconds);
}

const SongSection* firstNamed(const std::vector<SongSection>& sections, std::string_view name) {
    auto found = std::find_if(sections.begin(), sections.end(),
                              [&](const SongSection& section) { return section.name == name; });
    return found == sections.end() ? nullptr : &*found;
}

const TranscriptSegment* firstSpokenLine(const std::vector<TranscriptSegment>& transcript) {
    auto found = std::find_if(transcript.begin(), transcript.end(),
                              [](const TranscriptSegment& line) { return !trimmed(line.text).empty(); });
    return found == transcript.end() ? nullptr : &*found;
}

// Sums the energy of the samples whose start lies in a window, for many
// windows over one energy map.
class WindowScorer {
  public:
    // Samples with non-finite starts are dropped, because NaN would break the sort order. The sort
    // lets score binary-search the samples.
    explicit WindowScorer(const std::vector<AudioEnergySample>& energy) {
        samples_.reserve(energy.size());
        for (const auto& sample : energy)
            if (std::isfinite(sample.start))
                samples_.push_back(sample);
        std::stable_sort(
            samples_.begin(), samples_.end(),
            [](const AudioEnergySample& a, const AudioEnergySample& b) { return a.start < b.start; });
    }

    double score(double lower, double upper) const {
        auto byStart = [](const AudioEnergySample& sample, double time) { return sample.start < time; };
        // The window is half-open: a sample starting exactly at `lower` counts, and one starting
        // at `upper` does not. A sample's own length is ignored.
        auto first = std::lower_bound(samples_.begin(), samples_.end(), lower, byStart);
        auto last = std::lower_bound(first, samples_.end(), upper, byStart);
        double sum = 0;
        for (auto it = first; it != last; ++it)
            sum += it->energy;
        return sum;
    }

    // Windows of `length` start at 0, step, 2·step, … while they end within
    // `duration`. The first window with the highest score wins; none unless
    // that score is above 0.
    std::optional<SongSection::Range> loudest(double duration, double length, double step,
                                              const std::function<bool(double)>& skip) const {
        std::optional<double> bestStart;
        double bestScore = -std::numeric_limits<double>::infinity();
        for (long long index = 0;; ++index) {
            // Multiplying the index, instead of adding step repeatedly, avoids accumulated
            // rounding.
            const double start = static_cast<double>(index) * step;
            // Written as a negation, so a NaN duration or length also ends the loop.
            if (!(start + length <= duration))
                break;
            if (skip && skip(start))
                continue;
            const double windowScore = score(start, start + length);
            // The strict comparison keeps the earliest window when several tie.
            if (windowScore > bestScore) {
                bestScore = windowScore;
                bestStart = start;
            }
        }
        // When every window scores 0 or less, no window is returned.
        if (!bestStart || !(bestScore > 0))
            return std::nullopt;
        return SongSection::Range{*bestStart, *bestStart + length};
    }

  private:
    std::vector<AudioEnergySample> samples_;
};

} // namespace

// The key is name|start|duration in whole seconds, and the first section with a key wins. For
// example, two 15 s Hooks at 68.4 s and 68.9 s share "Hook|68|15", so the second is dropped.
std::vector<SongSection> SongSection::uniqued(const std::vector<SongSection>& sections) {
    std::set<std::string> seen;
    std::vector<SongSection> result;
    for (const auto& section : sections) {
        auto key =
            section.name + "|" + wholeSecondsText(section.start) + "|" + wholeSecondsText(section.duration);
        if (seen.insert(std::move(key)).second)
            result.push_back(section);
    }
    return result;
}

std::vector<SongSection> SongSection::defaultSections(PackPreset preset, double duration) {
    if (preset == PackPreset::wedding)
        return weddingSections(duration);
    const double d = plannedDuration(duration, musicFallbackDuration);
    // For d = 180 this gives intro = clamp(21.6, 6, 12) = 12, verse = clamp(25.2, 10, 16) = 16,
    // hook = clamp(21.6, 8, 15) = 15, hookStart = min(max(68.4, 14), 165) = 68.4 and early =
    // min(max(28.8, 12), 164) = 28.8.
    const double intro = std::min(std::max(0.12 * d, 6.0), 12.0);
    const double verse = std::min(std::max(0.14 * d, 10.0), 16.0);
    const double hook = std::min(std::max(0.12 * d, 8.0), 15.0);
    const double hookStart = std::min(std::max(0.38 * d, intro + 2), std::max(d - hook, 0.0));
    const double early = std::min(std::max(0.16 * d, intro), std::max(d - verse, 0.0));
    // A verse that would sit on the hook follows it instead.
    const double verseStart = early == hookStart ? std::min(hookStart + hook, d - verse) : early;

    std::vector<SongSection> sections{makeSection("All", 0, d, true), makeSection("Intro", 0, intro),
                                      makeSection("Hook", hookStart, hook),
                                      makeSection("Verse", verseStart, verse)};
    // Only songs longer than 24 s get an Outro, which covers the last 14 s; for 180 s that is 166
    // to 180.
    if (d > 24) {
        const double outroStart = std::max(d - 14, 0.0);
        sections.push_back(makeSection("Outro", outroStart, d - outroStart));
    }
    return uniqued(sections);
}

std::vector<SongSection> SongSection::weddingSections(double duration) {
    const double d = plannedDuration(duration, weddingFallbackDuration);
    // For d = 600 this gives firstLook 60, ceremony 192 from 60, speeches 96 from 252, and
    // reception 252 from 348, which ends at 600.
    const double firstLook = std::min(std::max(0.1 * d, 20.0), 90.0);
    const double ceremony = std::min(std::max(0.32 * d, 60.0), 0.4 * d);
    const double speeches = std::min(std::max(0.16 * d, 40.0), 0.22 * d);
    const double ceremonyStart = std::min(std::max(d - ceremony - speeches - 30, 0.0), firstLook);
    const double speechesStart = std::min(std::max(d - speeches - 20, 0.0), ceremony + ceremonyStart);
    const double receptionStart = std::min(std::max(0.68 * d, 0.0), speeches + speechesStart);
    const double reception = std::max(d - receptionStart, 20.0);

    return uniqued({makeSection("All", 0, d, true), makeSection("First Look", 0, firstLook),
                    makeSection("Ceremony", ceremonyStart, ceremony),
                    makeSection("Speeches", speechesStart, speeches),
                    makeSection("Reception", receptionStart, reception)});
}

void SongSection::upsert(std::vector<SongSection>& sections, const std::string& name, double start,
                         double duration) {
    // Only the first section with the name is updated, and it keeps its id and selection. A new
    // section is appended unselected.
    for (auto& section : sections) {
        if (section.name == name) {
            section.start = start;
            section.duration = duration;
            return;
        }
    }
    sections.push_back(makeSection(name, start, duration));
}

std::vector<SongSection> SongSection::keepingSelection(const std::vector<SongSection>& sections,
                                                       const std::vector<SongSection>& previous) {
    // Selection is carried over by name, not by id.
    std::set<std::string> previouslySelected;
    for (const auto& section : previous)
        if (section.isSelected)
            previouslySelected.insert(section.name);
    // When nothing was selected before, each section keeps its own flag, such as "All" from the
    // builders.
    if (previouslySelected.empty())
        return uniqued(sections);

    auto result = sections;
    bool anySelected = false;
    for (auto& section : result) {
        section.isSelected = previouslySelected.contains(section.name);
        anySelected = anySelected || section.isSelected;
    }
    // When none of the old names exist any more, the first section is selected; from the builders
    // that is "All".
    if (!anySelected && !result.empty())
        result.front().isSelected = true;
    return uniqued(result);
}

std::optional<SongSection::Range> SongSection::loudestWindow(const std::vector<AudioEnergySample>& energy,
                                                             double duration, double length) {
    // Returns none for fewer than 4 samples, a duration of 2 s or less or not finite, or a window
    // longer than the duration.
    if (energy.size() < 4 || !std::isfinite(duration) || !(duration > 2) || !(length <= duration))
        return std::nullopt;
    // The step is a quarter of the window but at least 0.5 s, so a 15 s window steps by 3.75 s.
    const double step = std::max(0.25 * length, 0.5);
    return WindowScorer(energy).loudest(duration, length, step, nullptr);
}

std::optional<SongSection::Range>
SongSection::lyricVerseRange(const std::vector<TranscriptSegment>& transcript,
                             const std::vector<SongSection>& sections, double duration) {
    const TranscriptSegment* first = firstSpokenLine(transcript);
    if (first == nullptr)
        return std::nullopt;
    // `last` is never rend here, because a spoken line was already found.
    const auto last = std::find_if(transcript.rbegin(), transcript.rend(),
                                   [](const TranscriptSegment& line) { return !trimmed(line.text).empty(); });
    const double firstStart = first->start;
    const double lastEnd = last->start + last->duration;
    // The verse runs 12 to 16 s from the first spoken line, cut at the master's end. First line at
    // 20 s, last ending at 50 s, duration 180: min(36, min(180, max(32, 50))) gives 20 to 36.
    const double end = std::min(firstStart + 16, std::min(duration, std::max(firstStart + 12, lastEnd)));

    // Lyrics that begin with the hook: the verse is the next stretch after it.
    const bool lyricsOpenOnHook =
        std::any_of(sections.begin(), sections.end(), [&](const SongSection& section) {
            return section.name == "Hook" && std::fabs(section.start - firstStart) < 4;
        });
    if (lyricsOpenOnHook) {
        // A first line at 20 s gives a verse from 36 to 48.
        const double verseStart = std::min(firstStart + 16, duration - 12);
        return Range{verseStart, verseStart + 12};
    }
    // Lyrics that begin after the end of the song (a shorter master passed in)
    // leave no verse here; the energy map may still find one.
    if (!(end >= firstStart))
        return std::nullopt;
    return Range{firstStart, end};
}

std::optional<SongSection::Range> SongSection::energyVerseRange(const std::vector<AudioEnergySample>& energy,
                                                                const std::vector<SongSection>& sections,
                                                                double duration) {
    if (energy.size() < 4 || !std::isfinite(duration))
        return std::nullopt;
    // The window is 14% of the duration, held between 10 and 16 s.
    const double length = std::clamp(0.14 * duration, 10.0, 16.0);
    if (duration < length)
        return std::nullopt;
    std::optional<double> hookStart;
    // Only the first section named Hook is avoided.
    if (const SongSection* hook = firstNamed(sections, "Hook"))
        hookStart = hook->start;
    return WindowScorer(energy).loudest(
        duration, length, 2.0, [&](double start) { return hookStart && std::fabs(start - *hookStart) < 8; });
}

std::vector<SongSection> SongSection::detectSections(const std::vector<AudioEnergySample>& energy,
                                                     const std::vector<TranscriptSegment>& transcript,
                                                     const std::vector<SongSection>& current,
                                                     PackPreset preset, double duration) {
    // Wedding sections ignore the energy map and the transcript.
    if (preset == PackPreset::wedding)
        return keepingSelection(weddingSections(duration), current);

    const double d = plannedDuration(duration, musicFallbackDuration);
    // d is already planned, so the fallback inside defaultSections leaves it unchanged.
    auto sections = defaultSections(preset, d);

    // A first spoken line after 4 s makes the Intro run up to that line, capped at 16 s.
    if (const TranscriptSegment* firstLine = firstSpokenLine(transcript); firstLine && firstLine->start > 4)
        upsert(sections, "Intro", 0, std::min(firstLine->start, 16.0));

    // The Hook becomes the loudest window of at most 15 s, if one scores above 0.
    if (auto hook = loudestWindow(energy, d, std::min(d, 15.0)))
        upsert(sections, "Hook", hook->lower, hook->upper - hook->lower);

    // The verse search sees the Hook just detected, so the open-on-hook test and the hook skip use
    // the detected start. The energy map is only tried when the lyrics give no verse.
    auto verse = lyricVerseRange(transcript, sections, d);
    if (!verse)
        verse = energyVerseRange(energy, sections, d);
    if (verse)
        upsert(sections, "Verse", verse->lower, verse->upper - verse->lower);

    if (d > 24) {
        const double outroStart = std::max(d - 14, 0.0);
        upsert(sections, "Outro", outroStart, d - outroStart);
    }
    // keepingSelection runs uniqued again on the result.
    return keepingSelection(uniqued(sections), current);
}

std::vector<std::string> SongSection::names(const std::vector<SongSection>& sections) {
    std::vector<std::string> result;
    result.reserve(sections.size());
    for (const auto& section : sections)
        result.push_back(section.name);
    return result;
}

std::vector<SongSection> SongSection::selected(const std::vector<SongSection>& sections) {
    std::vector<SongSection> result;
    std::copy_if(sections.begin(), sections.end(), std::back_inserter(result),
                 [](const SongSection& section) { return section.isSelected; });
    return result;
}

SongSection::Range SongSection::clampedRange(const std::vector<std::string>& sections, double start,
                                             double duration, double masterDuration) {
    // A non-finite or non-positive master counts as 0 and is then raised to 0.5 s.
    const double known = std::isfinite(masterDuration) && masterDuration > 0 ? masterDuration : 0;
    const double master = std::max(known, 0.5);
    const Range whole{0, master};

    // Non-finite values, a negative start or a duration under 0.5 s all give the whole master.
    if (!std::isfinite(start) || !std::isfinite(duration) || duration < 0.5 || start < 0)
        return whole;

    // A 15-second range from the beginning with nothing but "All" is the
    // untouched default: it means the whole master.
    std::set<std::string> givenNames;
    for (const auto& name : sections)
        if (!name.empty())
            givenNames.insert(name);
    const bool onlyAll = givenNames.empty() || givenNames == std::set<std::string>{"All"};
    // The small tolerances let stored values that drifted slightly still count as the default.
    if (start <= 0.01 && onlyAll && std::fabs(duration - 15) < 0.05)
        return whole;

    // The start is kept at least 0.5 s before the end. With a 60 s master, a 70 s start and a 10 s
    // duration, the range is 59.5 to 60.
    const double lower = std::min(std::max(master - 0.5, 0.0), std::max(start, 0.0));
    const double upper = std::min(lower + duration, master);
    if (upper - lower < 0.5)
        return whole;
    return Range{lower, upper};
}

std::vector<SongSection::NamedRange> SongSection::selectedRanges(const std::vector<SongSection>& sections,
                                                                 double start, double end) {
    const auto chosen = selected(sections);
    // With nothing selected, or only "All", the result is one range named All covering the given
    // start to end.
    if (chosen.empty() || (chosen.size() == 1 && chosen.front().name == "All"))
        return {NamedRange{"All", Range{start, end}}};
    std::vector<NamedRange> result;
    for (const auto& section : chosen)
        if (section.name != "All")
            result.push_back(
                NamedRange{section.name, Range{section.start, section.start + section.duration}});
    return result;
}

void to_json(Json& json, const SongSection& section) {
    // The keys written here are the same ones from_json reads.
    json = Json{{"id", section.id},
                {"name", section.name},
                {"start", section.start},
                {"duration", section.duration},
                {"isSelected", section.isSelected}};
}

void from_json(const Json& json, SongSection& section) {
    section.id = required<Uuid>(json, "id");
    section.name = required<std::string>(json, "name");
    section.start = required<double>(json, "start");
    section.duration = required<double>(json, "duration");
    section.isSelected = required<bool>(json, "isSelected");
}

} // namespace quillmark
