/*
 * Tests the lyric features of clips. clipLyricText chooses transcript lines near a clip's time
 * window, or falls back to the clip's own lyric, and lyricOverlayLine takes the line the overlay
 * shows. The caption font menu must list its entries in a fixed order. ClipLyricControls, on a
 * model loaded from a stored library, write the lyric switch and the chosen font to the stored
 * clip and follow later model changes. ClipLyricOverlay must place its plate at the bottom of the
 * picture and paint it over what lies beneath.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "ui/player/ClipLyricControls.h"
#include "ui/player/ClipLyricOverlay.h"
#include "ui/player/ClipLyricText.h"

namespace quillmark {
namespace {

// Builds a transcript line from its start, duration and text. The text is moved in, not copied.
TranscriptSegment segment(double start, double duration, std::string text) {
    TranscriptSegment line;
    line.start = start;
    line.duration = duration;
    line.text = std::move(text);
    return line;
}

// The clip runs from 10 s to 14 s.
TEST(ClipLyricTextTest, TakesTheTranscriptLinesNearTheClipElseItsOwnLyric) {
    struct Case {
        const char* name;
        std::vector<TranscriptSegment> transcript;
        std::string lyric;
        std::string text;
    };
    // Lines count as near when they end up to 0.3 s before the clip or start up to 0.3 s after it.
    // Here 7 + 2.7 = 9.7 is kept, while 7 + 2.6 = 9.6 is 0.4 s early and is dropped in favour of
    // the clip's own lyric. Lines are sorted by start and joined with "\n". Only back-to-back
    // repeats that differ just in letter case collapse into the first spelling. "[Music]" alone
    // counts as nothing, and the fallback lyric is trimmed.
    const std::vector<Case> cases = {
        {"ends 0.3 s before the clip", {segment(7, 2.7, "city lights")}, "", "city lights"},
        {"ends 0.4 s before the clip", {segment(7, 2.6, "city lights")}, "own line", "own line"},
        {"starts 0.3 s after the clip", {segment(14.3, 2, "after hours")}, "", "after hours"},
        {"in time order", {segment(12, 1, "second"), segment(10, 1, "first")}, "", "first\nsecond"},
        {"a repeat in another case is one line",
         {segment(10, 1, "Hold On"), segment(11, 1, "hold on")},
         "",
         "Hold On"},
        {"a repeat after another line stays",
         {segment(10, 1, "hold on"), segment(11, 1, "let go"), segment(12, 1, "hold on")},
         "",
         "hold on\nlet go\nhold on"},
        {"only filler falls back to the clip's lyric",
         {segment(11, 1, "[Music]")},
         "  the bridge  ",
         "the bridge"},
        {"nothing at all", {}, "", ""},
    };
    // clipLyricText takes the transcript, the clip's start (10), its duration (4) and the clip's
    // own lyric.
    for (const Case& c : cases)
        EXPECT_EQ(clipLyricText(c.transcript, 10, 4, c.lyric), c.text) << c.name;

    // With the overlay on it shows the first line only. With it off, or with no text, it shows an
    // empty line.
    EXPECT_EQ(lyricOverlayLine(true, "first\nsecond"), "first");
    EXPECT_EQ(lyricOverlayLine(false, "first\nsecond"), "");
    EXPECT_EQ(lyricOverlayLine(true, ""), "");
}

// The eight titles must appear in exactly this order.
TEST(ClipLyricTextTest, TheFontMenuListsTheEightCaptionFontsInOrder) {
    std::vector<std::string> titles;
    for (const CaptionFontEntry& entry : captionFontMenu())
        titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Grotesk", "Avenir", "Futura", "Condensed", "Didot",
                                                "New York", "Editorial", "Rounded"}));
    // Entry 5, "New York", maps to CaptionFont::serif, so menu titles do not follow the enum
    // names.
    EXPECT_EQ(captionFontMenu()[5].font, CaptionFont::serif);
}

// Each test gets a project holding two clips: `rejected`, which is not selected, and `kept`, which
// is selected. start() also gives `kept` the Didot caption font.
class ClipLyricControlsTest : public test::TempHomeTest {
  protected:
    AppState& start() {
        QuillmarkProject project = test::namedProject("Lyrics");
        rejected.id = Uuid::random();
        kept.id = Uuid::random();
        rejected.isSelected = false;
        kept.isSelected = true;
        project.motions = {rejected, kept};
        PersistedState stored;
        stored.projects = {project};
        test::writeLibrary(stored);
        AppState& model = harness.startLoaded();
        // The project is selected explicitly because stored() reads clips from the model's
        // selected project.
        model.setSelectedProjectID(project.id);
        model.setCaptionFont(CaptionFont::didot, kept.id);
        return model;
    }
    // Looks the clip up by id in the model's selected project on every call. It therefore reads
    // the stored copy as it is now, not the fixture's local value, and throws when no clip has
    // that id.
    const MotionCandidate& stored(const MotionCandidate& motion) const {
        for (const MotionCandidate& each : harness.model->selectedProject()->motions)
            if (each.id == motion.id)
                return each;
        throw std::runtime_error("no such clip");
    }

    test::AppStateHarness harness;
    MotionCandidate rejected;
    MotionCandidate kept;
};

TEST_F(ClipLyricControlsTest, TheSwitchKeepsTheClipAndBringsTheFontMenu) {
    AppState& model = start();
    // The controls are placed in a shown host, because isVisible is true only when every parent is
    // shown.
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    ClipLyricControls controls(model, rejected.id, &host);
    column->addWidget(controls.lyricSwitch());
    column->addWidget(controls.fontMenu());
    host.show();

    EXPECT_EQ(controls.lyricSwitch()->text(), "Add lyrics");
    EXPECT_EQ(controls.lyricSwitch()->toolTip(),
              "Writes the clean clip and a second file with the timed line burned in.");
    EXPECT_FALSE(controls.lyricSwitch()->isChecked());
    EXPECT_FALSE(controls.fontMenu()->isVisible()) << "no font menu while the switch is off";

    // One click sets includeLyrics and also marks the rejected clip as selected. The font menu
    // then appears, showing "Grotesk" for a clip that has no font set.
    controls.lyricSwitch()->click();
    EXPECT_TRUE(stored(rejected).includeLyrics);
    EXPECT_TRUE(stored(rejected).isSelected) << "adding lyrics keeps a rejected clip";
    EXPECT_TRUE(controls.lyricSwitch()->isChecked());
    EXPECT_TRUE(controls.fontMenu()->isVisible());
    EXPECT_EQ(controls.fontMenu()->currentText(), QString("Grotesk"));

    // The second click clears includeLyrics only; the clip stays selected.
    controls.lyricSwitch()->click();
    EXPECT_FALSE(stored(rejected).includeLyrics);
    EXPECT_TRUE(stored(rejected).isSelected) << "turning it off leaves the clip kept";
    EXPECT_FALSE(controls.fontMenu()->isVisible());
}

TEST_F(ClipLyricControlsTest, TheFontMenuShowsAndStoresTheClipsFont) {
    AppState& model = start();
    QWidget host;
    ClipLyricControls controls(model, kept.id, &host);
    QComboBox* menu = controls.fontMenu();
    EXPECT_EQ(menu->count(), 8);
    EXPECT_TRUE(controls.lyricSwitch()->isChecked());
    EXPECT_EQ(menu->currentText(), QString("Didot"));
    EXPECT_EQ(menu->toolTip(), QString("Font"));
    // Qt on Linux reads a combo box's value as its accessible name, so the
    // label is checked on the widget.
    EXPECT_EQ(menu->accessibleName(), QString("Font"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(controls.lyricSwitch())->text(QAccessible::Name),
              QString("Add lyrics"));
    EXPECT_LE(menu->maximumWidth(), 140);

    // setCurrentIndex does not emit activated, the signal Qt sends for a user's pick, so the test
    // emits it by hand. Index 6 is "Editorial".
    menu->setCurrentIndex(6);
    emit menu->activated(6);
    EXPECT_EQ(stored(kept).captionFont, CaptionFont::editorial);

    // A change made through the model, not through the controls, still updates the switch.
    model.setIncludeLyrics(false, kept.id);
    EXPECT_FALSE(controls.lyricSwitch()->isChecked()) << "the controls follow the stored clip";

    // Moving the controls to an id that no stored clip has leaves the switch disabled.
    controls.setMotionID(Uuid::random());
    EXPECT_FALSE(controls.lyricSwitch()->isEnabled()) << "a clip that is gone cannot be switched";
}

TEST(ClipLyricOverlayTest, ALongLineWrapsInsideThePlateAtTheBottom) {
    ClipLyricOverlay overlay;
    // A 360 × 640 overlay with no caption has an empty plate and lets mouse events through to what
    // lies below.
    overlay.resize(360, 640);
    EXPECT_TRUE(overlay.plateRect().isEmpty()) << "no text, no plate";
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));

    overlay.setCaption("short line", CaptionFont::grotesk);
    const QRectF shortPlate = overlay.plateRect();
    overlay.setCaption("a lyric line far too long to sit on one row of a phone picture without wrapping",
                       CaptionFont::grotesk);
    const QRectF longPlate = overlay.plateRect();
    // The plate's bottom is 22 px above the overlay's bottom, and its sides stay at least 28 px in
    // from each edge.
    EXPECT_DOUBLE_EQ(longPlate.bottom(), 640 - 22);
    EXPECT_GE(longPlate.left(), 28);
    EXPECT_LE(longPlate.right(), 360 - 28);
    // The 16 px is taken as the plate's vertical padding. For example, a 40 px short plate has 24
    // px of text, so the long plate must be taller than 1.8 × 24 + 16 = 59.2 px.
    EXPECT_GT(longPlate.height(), 1.8 * (shortPlate.height() - 16) + 16) << "wrapped onto more lines";
    EXPECT_LT(shortPlate.width(), longPlate.width());
    // The short plate is centred across the width: 360 / 2 = 180.
    EXPECT_DOUBLE_EQ(shortPlate.center().x(), 180);

    QWidget picture;
    picture.resize(360, 640);
    picture.setAutoFillBackground(true);
    QPalette palette = picture.palette();
    palette.setColor(QPalette::Window, Qt::white);
    picture.setPalette(palette);
    // This overlay is a child of a white widget, so grabbing the parent paints the plate over
    // white.
    ClipLyricOverlay onTop(&picture);
    onTop.resize(picture.size());
    onTop.setCaption("short line", CaptionFont::grotesk);
    const QImage shot = picture.grab().toImage();
    // The sample is 3 px inside the plate's top-left corner, away from any rounded edge.
    const QColor plate = shot.pixelColor(shortPlate.toRect().topLeft() + QPoint(3, 3));
    // Black at 72% over white leaves 255 × 0.28 ≈ 71 in each channel, so the red value is allowed
    // to be 3 either way.
    EXPECT_NEAR(plate.red(), 71, 3) << "black at 72% over white";
    // Outside the plate the overlay paints nothing, so the white shows through unchanged.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::white));
}

} // namespace
} // namespace quillmark
