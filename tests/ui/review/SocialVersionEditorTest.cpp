/*
 * Checks how the single-version editor writes its controls back to the stored version and when it
 * asks for a recut or a close. The fixture builds an editor bound to a version id on the harness
 * model, records the ids sent to the toggle and recut actions, and counts close callbacks. Each
 * test then calls an editor setter or clicks a button and reads the version back from the selected
 * project. The editor is expected to look the version up by id, so a removed version leaves it
 * empty.
 */
#include <gtest/gtest.h>

#include "ui/kit/StudioPrimaryButton.h"
#include "ui/review/PhonePreview.h"
#include "ui/review/SocialVersionEditor.h"
#include "ui/review/SocialViewFixture.h"

namespace quillmark {
namespace {

class SocialVersionEditorTest : public test::SocialViewTest {
  protected:
    // Opens an editor with no master path and a close callback that only counts calls, so tests
    // can see closes without a window going away.
    std::unique_ptr<SocialVersionEditor> editorFor(const SocialVersion& version) {
        SocialViewActions actions;
        actions.toggleSocialVersion = [this](const Uuid& id) { toggled.push_back(id); };
        actions.recutSocialVersion = [this](const Uuid& id) { recut.push_back(id); };
        return std::make_unique<SocialVersionEditor>(
            *harness.model, actions, version.id, std::nullopt, [this] { ++closed; },
            test::colourPosterLoader());
    }
    // Each test stores a single version, so the first one in the project is the one being edited.
    const SocialVersion& storedVersion() const { return stored().socialVersions.front(); }

    std::vector<Uuid> toggled;
    std::vector<Uuid> recut;
    int closed = 0;
};

TEST_F(SocialVersionEditorTest, AStyleChangeTakesTheFontAlongOnlyWhenItWasTheOldDefault) {
    struct Case {
        CaptionStyle from;
        CaptionFont font;
        CaptionStyle to;
        CaptionFont expected;
    };
    // Rows one and three start from the font the test takes as the old style's default and expect
    // the new style's default; row two's Avenir is a font the user chose and stays.
    for (const Case& c :
         {Case{CaptionStyle::clean, CaptionFont::grotesk, CaptionStyle::karaoke, CaptionFont::futura},
          Case{CaptionStyle::clean, CaptionFont::avenir, CaptionStyle::karaoke, CaptionFont::avenir},
          Case{CaptionStyle::block, CaptionFont::condensed, CaptionStyle::whisper, CaptionFont::editorial}}) {
        SocialVersion version = test::socialVersion(10, c.from);
        version.captionFont = c.font;
        // Drops the previous case's model so start() loads the new project into a fresh one.
        harness.model.reset();
        start(projectWith({version}));
        // The editor is a temporary destroyed at the end of this statement, so the change must
        // already be stored.
        editorFor(version)->setCaptionStyle(c.to);
        EXPECT_EQ(storedVersion().captionStyle, c.to);
        EXPECT_EQ(storedVersion().captionFont, c.expected) << rawValue(c.font) << " → " << rawValue(c.to);
    }
}

TEST_F(SocialVersionEditorTest, OnlyPacingRecutsAndTheOffsetStaysInItsRange) {
    SocialVersion version = test::socialVersion(10);
    // One default cut lets the test see that look, framing and font edits leave the cuts
    // untouched.
    version.cuts = {SocialCut{}};
    start(projectWith({version}));
    auto editor = editorFor(version);

    editor->setLook(SocialLook::night);
    editor->setFraming(SocialFraming::closeup);
    editor->setCaptionFont(CaptionFont::didot);
    EXPECT_TRUE(recut.empty());
    EXPECT_EQ(storedVersion().cuts, version.cuts);
    EXPECT_EQ(storedVersion().look, SocialLook::night);

    // Setting the pacing it already has still sends one recut for this version's id.
    editor->setPacing(version.pacing); // the same pacing still plans again
    EXPECT_EQ(recut, std::vector{version.id});

    editor->setCaptionOffset(0.37);
    EXPECT_EQ(storedVersion().captionOffset, 0.37);
    // The offset is clamped to the range from -1.5 to 1.5: -4 becomes -1.5 and 9 becomes 1.5,
    // while 0.37 is kept as given.
    editor->setCaptionOffset(-4);
    EXPECT_EQ(storedVersion().captionOffset, -1.5);
    editor->setCaptionOffset(9);
    EXPECT_EQ(storedVersion().captionOffset, 1.5);
}

TEST_F(SocialVersionEditorTest, KeepThisKeepsOnceAndAlwaysCloses) {
    SocialVersion version = test::socialVersion(10);
    start(projectWith({version}));
    auto editor = editorFor(version);
    // An unkept version's button reads "Keep this"; clicking it toggles the version once and
    // closes.
    EXPECT_EQ(editor->keepButton()->text(), "Keep this");
    editor->keepButton()->click();
    EXPECT_EQ(toggled, std::vector{version.id});
    EXPECT_EQ(closed, 1);

    // Marks the version kept from outside the editor; the button label follows the model.
    harness.model->updateSelectedProject([](QuillmarkProject& p) { p.socialVersions[0].isKept = true; });
    EXPECT_EQ(editor->keepButton()->text(), "Keep");
    // On a kept version keepAndClose only closes, since toggling would unkeep it.
    editor->keepAndClose();
    EXPECT_EQ(toggled.size(), 1u) << "a kept version is not toggled off";
    EXPECT_EQ(closed, 2);
}

TEST_F(SocialVersionEditorTest, AGoneVersionLeavesTheEditorEmptyAndIsNotMadeAgain) {
    SocialVersion version = test::socialVersion(10);
    start(projectWith({version}));
    auto editor = editorFor(version);
    // Removes every version while the editor is open.
    harness.model->updateSelectedProject([](QuillmarkProject& p) { p.socialVersions.clear(); });
    EXPECT_FALSE(editor->version().has_value());
    // A setter on a missing version changes nothing rather than adding the version back.
    editor->setLook(SocialLook::film);
    EXPECT_TRUE(stored().socialVersions.empty());
}

TEST_F(SocialVersionEditorTest, AnAV1MasterGetsNoLivePicture) {
    SocialVersion version = test::socialVersion(10);
    QuillmarkProject project = projectWith({version});
    project.sourceIsAV1 = true;
    start(project);
    SocialViewActions actions;
    // Built directly so it can be given a master path, which the fixture's editor does not have.
    SocialVersionEditor editor(
        *harness.model, actions, version.id, std::filesystem::path("/master.mp4"), [] {},
        test::colourPosterLoader());
    // Even with a master path, an AV1 source is expected to give the preview no live cut player.
    EXPECT_EQ(editor.preview()->cutPreview(), nullptr);
}

} // namespace
} // namespace quillmark
