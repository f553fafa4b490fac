#pragma once

// Named, selectable time ranges of the song ("All", "Intro", "Hook", … or the
// wedding sections), their default lists, the refinement from transcript and
// energy map, and the helpers that turn a selection into time ranges.

#include <optional>
#include <string>
#include <vector>

#include "model/AudioEnergySample.h"
#include "model/PackPreset.h"
#include "model/Transcript.h"
#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

struct SongSection {
    Uuid id = Uuid::random(); // new for every section a builder makes
    std::string name;         // display name; also the key that carries selections over
    double start = 0;         // seconds; builders do not clip sections to the duration
    double duration = 0;      // seconds
    bool isSelected = false;

    // A range of seconds from `lower` to `upper`.
    struct Range {
        double lower = 0;
        double upper = 0;
        bool operator==(const Range&) const = default;
    };

    // One selected section as a half-open range [lower, upper).
    struct NamedRange {
        std::string name;
        Range range;
        bool operator==(const NamedRange&) const = default;
    };

    bool operator==(const SongSection&) const = default;

    // "All", "Intro", "Hook", "Verse" (and "Outro" for songs over 24 s); the
    // wedding preset gets the wedding list. Only "All" is selected.
    static std::vector<SongSection> defaultSections(PackPreset preset, double duration);

    // "All", "First Look", "Ceremony", "Speeches", "Reception"; only "All" is selected.
    static std::vector<SongSection> weddingSections(double duration);

    // The default list refined from the transcript (intro, lyric verse) and the
    // energy map (hook, energy verse), with the selection of `current` carried over.
    static std::vector<SongSection> detectSections(const std::vector<AudioEnergySample>& energy,
                                                   const std::vector<TranscriptSegment>& transcript,
                                                   const std::vector<SongSection>& current, PackPreset preset,
                                                   double duration);

    // Drops repeats: sections with the same name and the same whole seconds of
    // start and duration. The first one wins.
    static std::vector<SongSection> uniqued(const std::vector<SongSection>& sections);

    // `sections` with the selection of `previous` carried over by name.
    static std::vector<SongSection> keepingSelection(const std::vector<SongSection>& sections,
                                                     const std::vector<SongSection>& previous);

    // Moves the first section called `name`, or appends a new unselected one.
    static void upsert(std::vector<SongSection>& sections, const std::string& name, double start,
                       double duration);

    // The loudest window of `length` seconds, when the energy map tells one.
    static std::optional<Range> loudestWindow(const std::vector<AudioEnergySample>& energy, double duration,
                                              double length);

    // Where the sung verse lies, judged from the first and last lyric lines.
    static std::optional<Range> lyricVerseRange(const std::vector<TranscriptSegment>& transcript,
                                                const std::vector<SongSection>& sections, double duration);

    // The loudest stretch of verse length that keeps away from the hook.
    static std::optional<Range> energyVerseRange(const std::vector<AudioEnergySample>& energy,
                                                 const std::vector<SongSection>& sections, double duration);

    static std::vector<std::string> names(const std::vector<SongSection>& sections);
    static std::vector<SongSection> selected(const std::vector<SongSection>& sections);

    // The part of the master later steps work on, from the selected section
    // names and the project's social range; the whole master when unset or unusable.
    static Range clampedRange(const std::vector<std::string>& sections, double start, double duration,
                              double masterDuration);

    // The selected sections as half-open ranges; nothing but "All" selected
    // (or nothing at all) gives the one pair ("All", [start, end)).
    static std::vector<NamedRange> selectedRanges(const std::vector<SongSection>& sections, double start,
                                                  double end);
};

void to_json(Json& json, const SongSection& section);
void from_json(const Json& json, SongSection& section);

} // namespace quillmark
