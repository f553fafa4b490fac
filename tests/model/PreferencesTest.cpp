/*
 * Checks the preference helpers against a standard store that starts empty in each test: the saved
 * appearance, the channel and fixed links, the master transport volume and its speaker symbol, and
 * the per-project dismissals of the path card and 4K upscale notices. Each test writes raw values
 * through UserDefaults and reads them back through the helpers. This pins the stored shapes: a
 * double and a bool for the volume, and a string dictionary keyed by project id and notice kind
 * for dismissals. projectWithMaster builds the smallest project the notice rules need.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "model/Preferences.h"
#include "model/QuillmarkProject.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

// The base fixture supplies the temporary home, so each test's store starts empty and no value
// carries over to the next test.
class PreferencesTest : public test::TempHomeTest {
  protected:
    // This is the same store that savedAppearance() reads when called with no argument, which the
    // last dark check relies on.
    UserDefaults defaults = UserDefaults::standard();

    // A non-empty bookmark is what makes the project count as having a master; resetting it is how
    // the fresh-project cases model a project with no master.
    static QuillmarkProject projectWithMaster(std::string name, std::int64_t width, std::int64_t height) {
        QuillmarkProject project;
        project.sourceBookmark = std::vector<std::uint8_t>{1, 2, 3};
        project.sourceDisplayName = std::move(name);
        project.sourceWidth = width;
        project.sourceHeight = height;
        return project;
    }
};

// With nothing stored the result is light. Only the exact lowercase word gives dark, so a capital
// letter or a leading space also falls back to light.
TEST_F(PreferencesTest, SavedAppearanceIsDarkOnlyForTheExactWord) {
    EXPECT_EQ(savedAppearance(defaults), QuillmarkAppearance::light);
    struct Case {
        const char* stored;
        QuillmarkAppearance expected;
    };
    for (const Case& c :
         {Case{"dark", QuillmarkAppearance::dark}, Case{"Dark", QuillmarkAppearance::light},
          Case{" dark", QuillmarkAppearance::light}, Case{"light", QuillmarkAppearance::light}}) {
        defaults.setString(defaults_keys::appearance, c.stored);
        EXPECT_EQ(savedAppearance(defaults), c.expected) << c.stored;
    }
    defaults.setString(defaults_keys::appearance, "dark");
    EXPECT_EQ(savedAppearance(), QuillmarkAppearance::dark); // the standard store of this home
    // allCases lists dark before light, which pins the declared order.
    EXPECT_EQ(allCases<QuillmarkAppearance>(),
              (std::vector{QuillmarkAppearance::dark, QuillmarkAppearance::light}));
}

TEST_F(PreferencesTest, DistributionChannelAndLinks) {
    EXPECT_EQ(distributionChannel(), "direct");
    EXPECT_TRUE(QuillmarkLinks::converterURL().starts_with("https://"));
    EXPECT_TRUE(QuillmarkLinks::converterURL().ends_with("/converter"));
    EXPECT_TRUE(QuillmarkLinks::privacyURL().ends_with("/privacy"));
    EXPECT_TRUE(QuillmarkLinks::termsURL().ends_with("/terms"));
    EXPECT_EQ(&QuillmarkLinks::termsURL(), &QuillmarkLinks::termsURL()); // built once
}

// With no stored volume the level is 1.0. A stored value is clamped into 0 to 1, so -3 loads as 0
// and both 7 and 1e300 load as 1. Muted is false because no mute is stored here, and audibility
// stays unknown after loading.
TEST_F(PreferencesTest, TransportAudioLoadsClampedLevelsAndSymbols) {
    struct Case {
        std::optional<double> stored;
        float level;
        const char* symbol;
    };
    const Case cases[] = {
        {std::nullopt, 1.0f, "speaker.wave.2.fill"},
        {0.2, 0.2f, "speaker.wave.1.fill"},
        {0.0005, 0.0005f, "speaker.fill"},
        {0.34, 0.34f, "speaker.wave.2.fill"},
        {-3, 0.0f, "speaker.fill"},
        {7, 1.0f, "speaker.wave.2.fill"},
        {1e300, 1.0f, "speaker.wave.2.fill"},
    };
    for (const Case& c : cases) {
        // Cases with no stored value are labelled -99 in failure output, a value that no stored
        // case uses.
        SCOPED_TRACE(c.stored.value_or(-99));
        if (c.stored)
            defaults.setDouble(defaults_keys::masterPlaybackVolume, *c.stored);
        else
            defaults.remove(defaults_keys::masterPlaybackVolume);
        const MasterTransportAudio audio = MasterTransportAudio::load(defaults);
        EXPECT_FLOAT_EQ(audio.level, c.level);
        EXPECT_FALSE(audio.muted);
        EXPECT_EQ(audio.hasAudibleTrack, std::nullopt);
        // The symbol steps up with the level: 0.0005 gives the plain speaker, 0.2 gives one wave,
        // and 0.34 or more gives two waves.
        EXPECT_EQ(audio.symbolName(), c.symbol);
    }
}

// Mute wins over level. A track known to be silent gives the outline slash; an audible or unknown
// track gives the filled slash. Unmuted, 0.001 still gives the plain speaker while 0.0011 gives
// one wave. NaN and negative levels read as silent, and 3.0 reads as full.
TEST_F(PreferencesTest, SpeakerSymbolPrecedence) {
    struct Case {
        float level;
        bool muted;
        std::optional<bool> audible;
        const char* symbol;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.8f, true, false, "speaker.slash"},
        {0.8f, true, true, "speaker.slash.fill"},
        {0.8f, true, std::nullopt, "speaker.slash.fill"},
        {0.001f, false, true, "speaker.fill"},
        {0.0011f, false, true, "speaker.wave.1.fill"},
        {nan, false, true, "speaker.fill"},
        {-0.5f, false, std::nullopt, "speaker.fill"},
        {3.0f, false, std::nullopt, "speaker.wave.2.fill"},
    };
    for (const Case& c : cases) {
        const MasterTransportAudio audio{c.level, c.muted, c.audible};
        EXPECT_EQ(audio.symbolName(), c.symbol) << c.level << " " << c.muted;
    }
}

// Saving clamps the level to 0 to 1 and writes 0 for any non-finite level, so 2.0 stores 1.0 but
// infinity stores 0.0. Mute is stored alongside. A reload returns the saved level and mute with
// audibility unknown, since audibility is not stored.
TEST_F(PreferencesTest, TransportAudioSavesAFiniteClampedLevel) {
    struct Case {
        float level;
        double stored;
    };
    for (const Case& c : {Case{0.5f, 0.5}, Case{2.0f, 1.0}, Case{-1.0f, 0.0},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.0},
                          Case{std::numeric_limits<float>::infinity(), 0.0}}) {
        MasterTransportAudio{c.level, true, true}.save(defaults);
        EXPECT_DOUBLE_EQ(defaults.doubleValue(defaults_keys::masterPlaybackVolume), c.stored) << c.level;
        EXPECT_TRUE(defaults.boolValue(defaults_keys::masterPlaybackMuted));
        EXPECT_EQ(MasterTransportAudio::load(defaults),
                  (MasterTransportAudio{static_cast<float>(c.stored), true, {}}));
    }
}

// The path card's signature joins the master's name and size as "name|WxH". Dismissing stores that
// signature under the key "<project id>|pathCard".
TEST_F(PreferencesTest, PathCardFollowsTheMasterAndItsDismissal) {
    QuillmarkProject project = projectWithMaster("clip.mov", 1920, 1080);
    project.phase = JobPhase::analyzing;
    EXPECT_EQ(pathCardSignature(project), "clip.mov|1920x1080");
    EXPECT_TRUE(showsPathCard(project, defaults));

    dismissDeskNotice(project.id, false, pathCardSignature(project), defaults);
    const auto stored = defaults.stringDictionary(defaults_keys::deskNoticeDismissals);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at(project.id.toString() + "|pathCard"), "clip.mov|1920x1080");
    EXPECT_FALSE(showsPathCard(project, defaults));
    EXPECT_FALSE(isDeskNoticeDismissed(project.id, true, "clip.mov|1920x1080", defaults)); // the other notice

    QuillmarkProject replaced = project;
    replaced.sourceDisplayName = "other.mov";
    // Only the name differs here, so the stored signature no longer matches and the card shows
    // again; the height change below works the same way.
    EXPECT_TRUE(showsPathCard(replaced, defaults));
    replaced = project;
    replaced.sourceHeight = 1088;
    EXPECT_TRUE(showsPathCard(replaced, defaults));

    QuillmarkProject another = projectWithMaster("clip.mov", 1920, 1080);
    EXPECT_TRUE(showsPathCard(another, defaults)); // dismissals are per project
}

// The card shows only for a project that has a master, no frames and no versions, and whose phase
// is analyzing, idle or failed. A ready or completed phase hides it.
TEST_F(PreferencesTest, PathCardNeedsAFreshProjectWithAMaster) {
    struct Case {
        const char* what;
        JobPhase phase;
        bool hasMaster, hasFrames, hasVersions, shows;
    };
    const Case cases[] = {
        {"analysing", JobPhase::analyzing, true, false, false, true},
        {"idle", JobPhase::idle, true, false, false, true},
        {"failed", JobPhase::failed, true, false, false, true},
        {"ready", JobPhase::ready, true, false, false, false},
        {"completed", JobPhase::completed, true, false, false, false},
        {"no master", JobPhase::idle, false, false, false, false},
        {"has frames", JobPhase::idle, true, true, false, false},
        {"has versions", JobPhase::idle, true, false, true, false},
    };
    for (const Case& c : cases) {
        QuillmarkProject project = projectWithMaster("clip.mov", 1920, 1080);
        project.phase = c.phase;
        if (!c.hasMaster)
            project.sourceBookmark.reset();
        if (c.hasFrames)
            project.frames.emplace_back();
        if (c.hasVersions)
            project.socialVersions.emplace_back();
        EXPECT_EQ(showsPathCard(project, defaults), c.shows) << c.what;
    }
}

// A 3840x2160 master with the original engine shows the notice in either orientation, while 3839
// wide does not. Any other engine hides the notice, even at 3840x2160.
TEST_F(PreferencesTest, FourKNoticeAndItsClearing) {
    struct Case {
        std::int64_t width, height;
        StillUpscale engine;
        bool shows;
    };
    for (const Case& c :
         {Case{3840, 2160, StillUpscale::original, true}, Case{3839, 2160, StillUpscale::original, false},
          Case{2160, 3840, StillUpscale::original, true}, Case{3840, 2160, StillUpscale::metalFX, false},
          Case{7680, 4320, StillUpscale::lanczos, false}}) {
        const QuillmarkProject project = projectWithMaster("m.mov", c.width, c.height);
        EXPECT_EQ(showsFourKUpscaleNotice(project, c.engine, defaults), c.shows)
            << c.width << "x" << c.height;
    }

    const QuillmarkProject first = projectWithMaster("a.mov", 3840, 2160);
    const QuillmarkProject second = projectWithMaster("b.mov", 4096, 2160);
    // The 4K signature is the master size plus the engine's raw name; passing true to
    // dismissDeskNotice files it as the 4K notice rather than the path card.
    EXPECT_EQ(fourKNoticeSignature(first), "3840x2160|original");
    dismissDeskNotice(first.id, true, fourKNoticeSignature(first), defaults);
    dismissDeskNotice(second.id, true, fourKNoticeSignature(second), defaults);
    // A path card dismissal is added so the test can see that the clearing below leaves it in
    // place.
    dismissDeskNotice(first.id, false, pathCardSignature(first), defaults);
    EXPECT_FALSE(showsFourKUpscaleNotice(first, StillUpscale::original, defaults));
    EXPECT_FALSE(showsFourKUpscaleNotice(second, StillUpscale::original, defaults));

    // Choosing an upscaler forgets every 4K dismissal but keeps the path cards.
    clearFourKNoticeDismissals(defaults);
    EXPECT_TRUE(showsFourKUpscaleNotice(first, StillUpscale::original, defaults));
    EXPECT_TRUE(showsFourKUpscaleNotice(second, StillUpscale::original, defaults));
    EXPECT_TRUE(isDeskNoticeDismissed(first.id, false, pathCardSignature(first), defaults));
}

// A dismissal value that is not a readable dictionary counts as empty, so nothing is dismissed,
// even for an empty signature.
TEST_F(PreferencesTest, UnreadableDismissalsCountAsNoneAndAreReplaced) {
    const Uuid id = Uuid::random();
    defaults.setString(defaults_keys::deskNoticeDismissals, "garbage");
    EXPECT_FALSE(isDeskNoticeDismissed(id, false, "", defaults));

    clearFourKNoticeDismissals(defaults); // nothing removed: nothing written
    EXPECT_EQ(defaults.stringValue(defaults_keys::deskNoticeDismissals), "garbage");

    // The first dismissal overwrites the unreadable value with a fresh dictionary that holds only
    // this entry.
    dismissDeskNotice(id, false, "sig", defaults);
    EXPECT_EQ(defaults.stringDictionary(defaults_keys::deskNoticeDismissals),
              (std::map<std::string, std::string>{{id.toString() + "|pathCard", "sig"}}));
    // Dismissing again replaces the stored signature, so only the newest one counts as dismissed.
    dismissDeskNotice(id, false, "newer", defaults);
    EXPECT_TRUE(isDeskNoticeDismissed(id, false, "newer", defaults));
    EXPECT_FALSE(isDeskNoticeDismissed(id, false, "sig", defaults));
}

} // namespace
} // namespace quillmark
