/*
 * Checks SongSection's static helpers against fixed numbers: the default and wedding plans, the
 * list operations (uniqued, upsert, keepingSelection), detection from energy samples and
 * transcript lines, the loudest-window search, range clamping, selected ranges and JSON coding.
 * The helpers below build sections by hand and synthesize quarter-second energy maps. expectSpans
 * compares each result by name, start, end and selection flag. Every test calls the helpers
 * directly and keeps no state between tests.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TranscriptBuilders.h"

#include "model/SongSection.h"

namespace quillmark {
namespace {

// An expected section written with its end rather than its duration, so each case reads as a time
// range.
struct Span {
    std::string name;
    double start;
    double end;
    bool selected;
};

// Sizes are asserted first so the loop never indexes past the result, and a mismatch prints the
// names that were produced. The end is checked as start + duration within 1e-9 because sums such
// as 68.4 + 15 are not exact in floating point.
void expectSpans(const std::vector<SongSection>& sections, const std::vector<Span>& expected) {
    ASSERT_EQ(sections.size(), expected.size()) << ::testing::PrintToString(SongSection::names(sections));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Labels every failure with the expected name, since several sections can fail in one
        // call.
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(sections[i].name, expected[i].name);
        EXPECT_NEAR(sections[i].start, expected[i].start, 1e-9);
        EXPECT_NEAR(sections[i].start + sections[i].duration, expected[i].end, 1e-9);
        EXPECT_EQ(sections[i].isSelected, expected[i].selected);
    }
}

// Only name, start, duration and selection are set. The id is left as default construction makes
// it, which the upsert test relies on when it compares ids.
SongSection section(std::string name, double start, double duration, bool selected = false) {
    SongSection result;
    result.name = std::move(name);
    result.start = start;
    result.duration = duration;
    result.isSelected = selected;
    return result;
}

using test::line;

// An energy map of quarter-second windows: `base` everywhere, `loud` inside the given spans.
std::vector<AudioEnergySample> energyMap(double duration, double base,
                                         const std::vector<std::pair<double, double>>& loudSpans,
                                         double loud) {
    std::vector<AudioEnergySample> samples;
    // Windows are generated while their start is below the duration. A 180 s map therefore holds
    // 720 windows starting at 0 through 179.75, and a length that is not a multiple of 0.25 gets a
    // last window reaching past the end.
    for (int i = 0; i * 0.25 < duration; ++i) {
        const double start = i * 0.25;
        double energy = base;
        // A window counts as loud when its start lies in [from, to). The span {41.25, 56.25} marks
        // the 60 windows starting at 41.25 through 56.0.
        for (const auto& [from, to] : loudSpans)
            if (start >= from && start < to)
                energy = loud;
        samples.push_back({start, 0.25, energy});
    }
    return samples;
}

TEST(SongSectionDefaults, MusicPresetsScaleWithTheDuration) {
    // 0 s is unknown and plans for 180 s.
    expectSpans(SongSection::defaultSections(PackPreset::full, 0), {{"All", 0, 180, true},
                                                                    {"Intro", 0, 12, false},
                                                                    {"Hook", 68.4, 83.4, false},
                                                                    {"Verse", 28.8, 44.8, false},
                                                                    {"Outro", 166, 180, false}});
    // No outro at 24 s or less.
    expectSpans(
        SongSection::defaultSections(PackPreset::press, 20),
        {{"All", 0, 20, true}, {"Intro", 0, 6, false}, {"Hook", 8, 16, false}, {"Verse", 6, 16, false}});
    // Very short songs: sections are not clipped, and a verse on the hook moves past it.
    expectSpans(
        SongSection::defaultSections(PackPreset::social, 5),
        {{"All", 0, 5, true}, {"Intro", 0, 6, false}, {"Hook", 0, 8, false}, {"Verse", -5, 5, false}});
    // A duration that is not a number plans for the typical length rather than storing it.
    for (double unknown : {std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(SongSection::names(SongSection::defaultSections(PackPreset::full, unknown)),
                  SongSection::names(SongSection::defaultSections(PackPreset::full, 180)));
    // A NaN length is never stored. The "All" section spans the planned 180 s instead.
    EXPECT_EQ(SongSection::defaultSections(PackPreset::full, std::nan("")).front().duration, 180);
}

TEST(SongSectionDefaults, WeddingSections) {
    // A 1 s film and an unknown length of 0 both get the same plan as a 600 s one.
    const std::vector<Span> tenMinutes{{"All", 0, 600, true},
                                       {"First Look", 0, 60, false},
                                       {"Ceremony", 60, 252, false},
                                       {"Speeches", 252, 348, false},
                                       {"Reception", 348, 600, false}};
    expectSpans(SongSection::weddingSections(600), tenMinutes);
    expectSpans(SongSection::weddingSections(1), tenMinutes);
    expectSpans(SongSection::defaultSections(PackPreset::wedding, 0), tenMinutes);

    const auto hour = SongSection::weddingSections(3600);
    // Index 1 is "First Look"; in an hour-long film it would otherwise be longer than 90 s.
    EXPECT_EQ(hour[1].duration, 90);                              // first look is capped at 90 s
    EXPECT_EQ(SongSection::weddingSections(100)[2].duration, 40); // ceremony at most 40 % of a short film
}

TEST(SongSectionLists, UniquedKeysOnNameAndWholeSeconds) {
    // The first two Hooks share the whole second 68 (68.2 and 68.9 with the fraction dropped), so
    // only the first survives. 69.0 is a different second, and "Verse" differs by name. The
    // fraction is dropped rather than rounded: rounding would pair 68.9 with 69.0 instead.
    const auto kept = SongSection::uniqued({section("Hook", 68.2, 15), section("Hook", 68.9, 15.7),
                                            section("Hook", 69.0, 15), section("Verse", 68.2, 15)});
    expectSpans(kept, {{"Hook", 68.2, 83.2, false}, {"Hook", 69, 84, false}, {"Verse", 68.2, 83.2, false}});
}

TEST(SongSectionLists, UpsertMovesTheFirstOrAppends) {
    std::vector<SongSection> sections{section("Hook", 10, 5, true), section("Hook", 40, 5)};
    const Uuid hookID = sections[0].id;
    // Only the first "Hook" is moved. It keeps its id and its selection, and the Hook at 40 s is
    // untouched. "Verse" has no match, so it is appended unselected.
    SongSection::upsert(sections, "Hook", 20, 15);
    SongSection::upsert(sections, "Verse", 50, 12);
    expectSpans(sections, {{"Hook", 20, 35, true}, {"Hook", 40, 45, false}, {"Verse", 50, 62, false}});
    EXPECT_EQ(sections[0].id, hookID);
}

TEST(SongSectionLists, KeepingSelectionCarriesNamesOver) {
    struct Case {
        const char* what;
        std::vector<SongSection> previous;
        std::vector<bool> selected; // of [All, Intro, Hook]
    };
    // Selection is carried over by name regardless of the order in the previous list. If no
    // selected name matches, the first fresh section ("All") is selected. If nothing was selected
    // before, the fresh flags stand.
    const Case cases[] = {
        {"nothing selected before: own flags", {section("Hook", 0, 1)}, {true, false, false}},
        {"by name",
         {section("All", 0, 1), section("Hook", 5, 1, true), section("Intro", 0, 1, true)},
         {false, true, true}},
        {"no such name: first selected", {section("Ceremony", 0, 1, true)}, {true, false, false}},
    };
    const std::vector<SongSection> fresh{section("All", 0, 100, true), section("Intro", 0, 10),
                                         section("Hook", 40, 15)};
    for (const auto& c : cases) {
        const auto result = SongSection::keepingSelection(fresh, c.previous);
        ASSERT_EQ(result.size(), 3u) << c.what;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(result[i].isSelected, c.selected[i]) << c.what << " #" << i;
    }
    // keepingSelection also removes duplicates: both Hooks fall in whole second 1, so one remains.
    EXPECT_EQ(SongSection::keepingSelection({section("Hook", 1, 2), section("Hook", 1.5, 2.5)}, {}).size(),
              1u);
}

TEST(SongSectionDetection, IntroFromTheFirstSpokenLine) {
    struct Case {
        std::vector<TranscriptSegment> transcript;
        double introEnd;
    };
    // Blank or whitespace-only lines are skipped. The intro ends at the first spoken line (9 s →
    // 9), is capped at 16 s (20 s → 16), and keeps the 12 s default when the lyric comes early (3
    // s).
    const Case cases[] = {
        {{line(3, 2, "hello")}, 12},                 // early lyric: default intro
        {{line(1, 1, "  "), line(20, 3, "hi")}, 16}, // blank lines are skipped; intro capped at 16 s
        {{line(9, 2, "late")}, 9},
        {{line(0.5, 1, ""), line(3, 1, "x")}, 12},
    };
    for (const auto& c : cases) {
        // Passing no energy and no previous sections isolates the transcript's effect. Index 1 is
        // always the intro in the full preset.
        const auto sections = SongSection::detectSections({}, c.transcript, {}, PackPreset::full, 180);
        ASSERT_EQ(sections[1].name, "Intro");
        EXPECT_EQ(sections[1].start, 0);
        EXPECT_NEAR(sections[1].duration, c.introEnd, 1e-9) << c.transcript.back().start;
    }
}

TEST(SongSectionDetection, HookAndVerseFromEnergyAndLyrics) {
    // The loudest stretch starts at 41.25 s, a window start on the 3.75 s grid.
    const auto energy = energyMap(180, 0.1, {{41.25, 56.25}, {100, 116}}, 1.0);

    // Lyrics that open on the hook put the verse 16 s later (or 12 s before the end).
    expectSpans(SongSection::detectSections(energy, {line(42, 3, "na na")}, {}, PackPreset::full, 180),
                {{"All", 0, 180, true},
                 {"Intro", 0, 16, false},
                 {"Hook", 41.25, 56.25, false},
                 {"Verse", 58, 70, false},
                 {"Outro", 166, 180, false}});
    // In a 60 s song, 42 + 16 = 58 would leave only 2 s, so the verse becomes the last 12 s, 48 to
    // 60.
    const auto shortSong = SongSection::detectSections(energyMap(60, 0.1, {{41.25, 56.25}}, 1.0),
                                                       {line(42, 3, "na na")}, {}, PackPreset::full, 60);
    expectSpans({shortSong[2], shortSong[3]}, {{"Hook", 41.25, 56.25, false}, {"Verse", 48, 60, false}});

    // A lyric elsewhere: the verse runs from the first line, at least 12 s, at most 16 s.
    const auto lyricVerse =
        SongSection::detectSections(energy, {line(20, 3, "a"), line(30, 4, "b")}, {}, PackPreset::full, 180);
    // The verse starts at the first line (20 s) and ends where the last line ends (30 + 4 = 34),
    // giving 14 s, which lies inside the 12 to 16 s bounds.
    expectSpans({lyricVerse[3]}, {{"Verse", 20, 34, false}});

    // No lyrics: the loudest 16 s window that keeps 8 s away from the hook.
    const auto energyVerse = SongSection::detectSections(energy, {}, {}, PackPreset::full, 180);
    // The second loud stretch, 100 to 116, is the loudest 16 s window that stays at least 8 s
    // clear of the hook at 41.25 to 56.25.
    expectSpans({energyVerse[2], energyVerse[3]},
                {{"Hook", 41.25, 56.25, false}, {"Verse", 100, 116, false}});
}

TEST(SongSectionDetection, KeepsDefaultsWithoutUsableEvidenceAndCarriesSelection) {
    const auto defaults = SongSection::defaultSections(PackPreset::full, 180);
    // Three one-second samples are too little evidence, so every section keeps its default start
    // and duration.
    const std::vector<AudioEnergySample> threeSamples{{0, 1, 1}, {1, 1, 1}, {2, 1, 1}};
    const auto detected = SongSection::detectSections(threeSamples, {}, {}, PackPreset::full, 180);
    ASSERT_EQ(detected.size(), defaults.size());
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        EXPECT_EQ(detected[i].name, defaults[i].name);
        EXPECT_EQ(detected[i].start, defaults[i].start);
        EXPECT_EQ(detected[i].duration, defaults[i].duration);
    }

    // A silent map finds no hook either.
    EXPECT_FALSE(SongSection::loudestWindow(energyMap(180, 0, {}, 0), 180, 15));

    // With no evidence at all, the defaults are still returned, and the previous "Hook" selection
    // is carried onto them by name.
    const auto carried = SongSection::detectSections(
        {}, {}, {section("All", 0, 1), section("Hook", 5, 1, true)}, PackPreset::full, 180);
    EXPECT_EQ(SongSection::names(SongSection::selected(carried)), std::vector<std::string>{"Hook"});

    // The wedding preset returns its own five-section plan and carries the "Speeches" selection
    // over.
    const auto wedding =
        SongSection::detectSections({}, {}, {section("Speeches", 0, 1, true)}, PackPreset::wedding, 600);
    EXPECT_EQ(SongSection::names(wedding),
              (std::vector<std::string>{"All", "First Look", "Ceremony", "Speeches", "Reception"}));
    EXPECT_EQ(SongSection::names(SongSection::selected(wedding)), std::vector<std::string>{"Speeches"});
}

TEST(SongSectionDetection, LyricsAfterTheEndOfTheMasterLeaveTheVerseToTheEnergyMap) {
    const std::vector<TranscriptSegment> late{line(40, 4, "too late")};
    // The only lyric starts at 40 s, past the 30 s master, so it yields no verse range.
    EXPECT_FALSE(SongSection::lyricVerseRange(late, {}, 30));

    // Only 12 to 20 s is loud in a 30 s master. The resulting verse is just 10 s, shorter than the
    // usual 16, because the song itself is short.
    const auto energy = energyMap(30, 0, {{12, 20}}, 1.0);
    const auto sections = SongSection::detectSections(energy, late, {}, PackPreset::full, 30);
    const auto verse =
        std::find_if(sections.begin(), sections.end(), [](auto& s) { return s.name == "Verse"; });
    ASSERT_NE(verse, sections.end());
    // The hook takes the loud stretch; the verse is the loudest window 8 s away from it.
    expectSpans({*verse}, {{"Verse", 16, 26, false}});
}

TEST(SongSectionWindows, LoudestWindowKeepsTheFirstOfEqualScores) {
    // Two equally loud stretches: the earlier one wins.
    const auto twin = energyMap(100, 0, {{15, 30}, {60, 75}}, 1.0);
    // Both stretches score the same, so the result depends on the search keeping the first maximum
    // it finds.
    const auto window = SongSection::loudestWindow(twin, 100, 15);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->lower, 15);
    EXPECT_EQ(window->upper, 30);
    // Samples count by their start: a window holds those whose start is inside it.
    EXPECT_FALSE(SongSection::loudestWindow(twin, 2, 1));   // duration must be above 2 s
    EXPECT_FALSE(SongSection::loudestWindow(twin, 10, 11)); // window longer than the song
    // An infinite song length gives no window at all instead of a search over an unbounded range.
    EXPECT_FALSE(SongSection::loudestWindow(twin, std::numeric_limits<double>::infinity(), 15));
}

TEST(SongSectionRanges, ClampedRange) {
    struct Case {
        std::vector<std::string> names;
        double start, duration, master;
        double lower, upper;
    };
    const double nan = std::nan("");
    // A request close to the 0 + 15 default (0.01 + 15.04) is still treated as untouched and
    // widened to the whole master. Requests shorter than half a second, negative, NaN or infinite
    // fall back to the whole master. An unknown master length of 0 or NaN yields 0 to 0.5.
    const Case cases[] = {
        {{"All"}, 0, 15, 200, 0, 200},     // untouched default range
        {{}, 0.01, 15.04, 200, 0, 200},    // no names counts as "All"
        {{"All", ""}, 0, 15, 200, 0, 200}, // empty names are ignored
        {{"Hook"}, 0, 15, 200, 0, 15},     // a real section choice keeps the range
        {{"All"}, 0, 20, 200, 0, 20},
        {{"All"}, 190, 30, 200, 190, 200},   // cut at the end
        {{"All"}, 300, 30, 200, 199.5, 200}, // past the end: the last half second
        {{"All"}, -1, 30, 200, 0, 200},      // unusable requests: the whole master
        {{"All"}, 10, 0.4, 200, 0, 200},
        {{"All"}, nan, 30, 200, 0, 200},
        {{"All"}, 10, std::numeric_limits<double>::infinity(), 200, 0, 200},
        {{"All"}, 10, 30, 0, 0, 0.5}, // unknown master length
        {{"All"}, 10, 30, nan, 0, 0.5},
        {{"All"}, 5, 30, 5.2, 4.7, 5.2}, // at least the last half second
    };
    for (const auto& c : cases) {
        const auto range = SongSection::clampedRange(c.names, c.start, c.duration, c.master);
        EXPECT_NEAR(range.lower, c.lower, 1e-9) << c.start << " + " << c.duration << " of " << c.master;
        EXPECT_NEAR(range.upper, c.upper, 1e-9) << c.start << " + " << c.duration << " of " << c.master;
    }
}

TEST(SongSectionRanges, SelectedRanges) {
    using Named = SongSection::NamedRange;
    const auto all = section("All", 0, 200, true);
    const auto hook = section("Hook", 60, 15, true);
    const auto verse = section("Verse", 20, 16, true);
    struct Case {
        std::vector<SongSection> sections;
        std::vector<Named> expected;
    };
    // A selected or unselected lone "All" yields the passed fallback range 5 to 50, not its stored
    // 0 to 200. Other selected sections yield their own ranges in list order, and the unselected
    // Intro is skipped.
    const Case cases[] = {
        {{all}, {Named{"All", {5, 50}}}},
        {{section("All", 0, 200)}, {Named{"All", {5, 50}}}}, // nothing selected
        {{all, hook}, {Named{"Hook", {60, 75}}}},
        {{hook, section("Intro", 0, 6), verse}, {Named{"Hook", {60, 75}}, Named{"Verse", {20, 36}}}},
        {{all, all}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SongSection::selectedRanges(c.sections, 5, 50), c.expected)
            << ::testing::PrintToString(SongSection::names(c.sections));
}

TEST(SongSectionCoding, RoundTripsAndRequiresEveryKey) {
    auto hook = section("Hook", 68.4, 15, true);
    // A fixed id makes the encoded JSON comparable to a literal.
    hook.id = *Uuid::fromString("A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF");
    const Json json = hook;
    EXPECT_EQ(json, parseJson(R"({"id": "A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF", "name": "Hook",
        "start": 68.4, "duration": 15, "isSelected": true})"));
    EXPECT_EQ(json.get<SongSection>(), hook);

    // Removing any one of the five keys makes decoding throw, so no field has a default when read.
    for (const char* key : {"id", "name", "start", "duration", "isSelected"}) {
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(missing.get<SongSection>(), DecodingError) << key;
    }
    Json selectedAsNumber = json;
    // isSelected must be a JSON boolean; the number 1 is rejected rather than converted.
    selectedAsNumber["isSelected"] = 1;
    EXPECT_THROW(selectedAsNumber.get<SongSection>(), DecodingError);
}

} // namespace
} // namespace quillmark
