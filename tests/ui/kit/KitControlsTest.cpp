// The kit's controls driven as a user and assistive technology drive them:
// the social size picker, the proof and upscale controls, the appearance
// toggle, the icon and primary buttons, the tag row, headings and readout.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/PackPreset.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/AppearanceToggle.h"
#include "ui/kit/KitInput.h"
#include "ui/kit/LibraryTagRow.h"
#include "ui/kit/ProofExportControls.h"
#include "ui/kit/SocialFormatPicker.h"
#include "ui/kit/StageReadout.h"
#include "ui/kit/StudioChipButton.h"
#include "ui/kit/StudioEyebrow.h"
#include "ui/kit/StudioIconButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioSheetBody.h"
#include "ui/kit/StudioSheetHeading.h"
#include "ui/kit/StudioSlider.h"
#include "ui/kit/StudioSwitch.h"
#include "ui/kit/UpscaleStrengthControl.h"

namespace quillmark {
namespace {

using test::clickAt;
using test::clickCentre;

// Drives kit widgets shown on screen through clicks, key presses and QAccessible interfaces, and
// checks their signals, texts, visibility and size hints. accessibleValue reads a widget's Value
// text through QAccessible and gives an empty string when there is no interface. BoundPicker
// copies an owner's feedback loop: each edit is stored and then pushed back through setFormats.
// KitModelTest takes its loaded model from the appearance-restoring fixture's harness. Tests that
// read geometry show the widget and run pending events first, so layout has settled.
QString accessibleValue(QWidget& widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face ? face->text(QAccessible::Value) : QString();
}

// A picker bound to a list as its owner binds it: every edit is kept.
struct BoundPicker {
    // The owner's copy of the selection, replaced by every formatsEdited emission.
    std::vector<SocialFormat> list;
    // Counts emissions, so a test can prove that setFormats from the owner emits nothing.
    int edits = 0;
    SocialFormatPicker picker;

    // Members start in declaration order, so list copies start before start is moved into picker;
    // declaring picker above list would leave list with an emptied vector.
    explicit BoundPicker(std::vector<SocialFormat> start = {}) : list(start), picker(std::move(start)) {
        QObject::connect(&picker, &SocialFormatPicker::formatsEdited, [this](const auto& formats) {
            list = formats;
            ++edits;
            // Pushing the stored list back, as an owner would, keeps the switches in step with the
            // list; since setFormats does not emit, this cannot loop.
            picker.setFormats(list);
        });
        // At least 420 px wide, so every switch has an on-screen centre to click.
        picker.resize(picker.sizeHint().expandedTo(QSize(420, 0)));
        picker.show();
    }
    void flip(QWidget* control) { clickCentre(*control); }
};

TEST(KitControls, ThePickerEditsTheListInTheOrderItsSwitchesPromise) {
    BoundPicker bound;
    SocialFormatPicker& picker = bound.picker;
    EXPECT_EQ(picker.summaryText(), "None");
    EXPECT_FALSE(picker.masterSwitch()->isChecked());
    // Counts read as ticked/total: YouTube has 4 sizes and the short-form group has 1.
    EXPECT_EQ(picker.groupCountText(SocialPlatform::youtube), "0/4");
    EXPECT_EQ(picker.groupCountText(SocialPlatform::shortform), "0/1");

    // Single sizes go to the end in the order they are ticked.
    bound.flip(picker.sizeSwitch(SocialFormat::ogCard));
    bound.flip(picker.sizeSwitch(SocialFormat::igFeed));
    EXPECT_EQ(bound.list, (std::vector{SocialFormat::ogCard, SocialFormat::igFeed}));
    EXPECT_EQ(picker.summaryText(), "2 selected");
    // One header of five is ticked: its group is off until the group is turned on.
    EXPECT_FALSE(picker.groupSwitch(SocialPlatform::headers)->isChecked());
    EXPECT_EQ(picker.groupCountText(SocialPlatform::headers), "1/5");

    // A group switch re-sorts the whole list into case order.
    bound.flip(picker.groupSwitch(SocialPlatform::instagram));
    // The three Instagram sizes come first and the earlier ogCard follows, so tick order is not
    // kept once a group switch is used.
    EXPECT_EQ(bound.list, (std::vector{SocialFormat::igFeed, SocialFormat::igPortrait, SocialFormat::igStory,
                                       SocialFormat::ogCard}));
    bound.flip(picker.groupSwitch(SocialPlatform::headers));
    EXPECT_TRUE(picker.groupSwitch(SocialPlatform::headers)->isChecked());
    EXPECT_EQ(picker.groupCountText(SocialPlatform::headers), "5/5");
    // Worked: 3 Instagram sizes plus the 5 headers, ogCard among them, make 8.
    EXPECT_EQ(bound.list.size(), 8u);

    // The one-size group and its size switch always agree.
    bound.flip(picker.sizeSwitch(SocialFormat::tiktok));
    EXPECT_TRUE(picker.groupSwitch(SocialPlatform::shortform)->isChecked());
    EXPECT_EQ(picker.groupCountText(SocialPlatform::shortform), "1/1");

    bound.flip(picker.masterSwitch());
    // The master switch ticks every size, 16 in all.
    EXPECT_EQ(picker.summaryText(), "All 16");
    for (const auto& [platform, sizes] : groupedFormats())
        EXPECT_TRUE(picker.groupSwitch(platform)->isChecked()) << title(platform);

    // Presets give exactly their own lists; the wedding list keeps its order.
    bound.flip(picker.presetButton(SocialPickerPreset::wedding));
    EXPECT_EQ(bound.list, weddingSocialFormats());
    // A preset that does not cover every size leaves the master switch off.
    EXPECT_FALSE(picker.masterSwitch()->isChecked());
    bound.flip(picker.presetButton(SocialPickerPreset::music));
    EXPECT_EQ(bound.list, releaseSocialFormats());
    bound.flip(picker.presetButton(SocialPickerPreset::allOff));
    EXPECT_TRUE(bound.list.empty());
    EXPECT_EQ(picker.summaryText(), "None");

    // A list set by the owner is shown, not reported back.
    const int edits = bound.edits;
    picker.setFormats({SocialFormat::appleArtist});
    EXPECT_EQ(bound.edits, edits);
    EXPECT_TRUE(picker.groupSwitch(SocialPlatform::apple)->isChecked());
    // Each size switch carries its own accessible name for assistive technology.
    EXPECT_EQ(picker.sizeSwitch(SocialFormat::appleArtist)->accessibleName(), "Apple Profile");
}

TEST(KitControls, TheProofRowsHideWithTheSwitchAndKeepTheirValues) {
    // Starts with proofs off, an empty watermark text and an opacity of 0.34, which reads "34%".
    ProofExportControls controls(false, QString(), 0.34);
    bool include = false;
    QString text;
    std::vector<double> strengths;
    QObject::connect(&controls, &ProofExportControls::includeProofsEdited, [&](bool on) { include = on; });
    QObject::connect(&controls, &ProofExportControls::watermarkTextEdited,
                     [&](const QString& t) { text = t; });
    QObject::connect(&controls, &ProofExportControls::watermarkOpacityEdited,
                     [&](double value) { strengths.push_back(value); });
    controls.resize(360, controls.sizeHint().height());
    controls.show();
    EXPECT_FALSE(controls.watermarkRows()->isVisible());

    clickCentre(*controls.proofSwitch());
    EXPECT_TRUE(include);
    EXPECT_TRUE(controls.watermarkRows()->isVisible());
    // An empty text shows the placeholder; the value stays empty.
    EXPECT_EQ(controls.watermarkField()->placeholderText(), "PROOF");
    EXPECT_TRUE(controls.watermarkField()->text().isEmpty());
    EXPECT_EQ(controls.percentText(), "34%");

    // The slider stops at its ends, as the user and assistive technology move it.
    StudioSlider& slider = *controls.strengthSlider();
    slider.setFocus();
    // Home drives the slider to its lower bound: 0.08, read as "8%".
    test::pressKey(slider, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(strengths.back(), 0.08);
    EXPECT_EQ(controls.percentText(), "8%");
    EXPECT_EQ(accessibleValue(slider), "8%");
    // 0.95 set through the accessible value interface is clamped to the upper bound of 0.7.
    QAccessible::queryAccessibleInterface(&slider)->valueInterface()->setCurrentValue(0.95);
    EXPECT_DOUBLE_EQ(strengths.back(), 0.7);
    EXPECT_EQ(controls.percentText(), "70%");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&slider)->text(QAccessible::Name), "Watermark strength");

    // A value beyond the range reads at the bound.
    controls.setWatermarkOpacity(0.01);
    EXPECT_EQ(controls.percentText(), "8%");

    // Off hides the rows; on brings them back with what they held.
    controls.watermarkField()->setText("DRAFT");
    clickCentre(*controls.proofSwitch());
    EXPECT_FALSE(include);
    EXPECT_FALSE(controls.watermarkRows()->isVisible());
    clickCentre(*controls.proofSwitch());
    EXPECT_EQ(controls.watermarkField()->text(), "DRAFT");
    EXPECT_EQ(controls.percentText(), "8%");

    // A field the user is typing in is not rewritten by the owner.
    controls.activateWindow();
    controls.watermarkField()->setFocus();
    test::pressKey(*controls.watermarkField(), Qt::Key_S, "S");
    EXPECT_EQ(text, "DRAFTS");
    // The owner-rewrite check runs only when the field really holds focus.
    if (controls.watermarkField()->hasFocus()) {
        controls.setWatermarkText("DRAFT");
        EXPECT_EQ(controls.watermarkField()->text(), "DRAFTS");
    }
}

TEST(KitControls, TheUpscaleStrengthShowsForEveryEngineButOriginal) {
    // The original engine with the last flag false shows neither row, and its size hint has zero
    // height.
    UpscaleStrengthControl hidden(StillUpscale::original, 0.5, false);
    hidden.show();
    EXPECT_FALSE(hidden.engineRow()->isVisible());
    EXPECT_FALSE(hidden.strengthRows()->isVisible());
    EXPECT_EQ(hidden.sizeHint().height(), 0);

    // An intensity of 0.125 shows as "13%", since 12.5 rounds up.
    UpscaleStrengthControl control(StillUpscale::lanczos, 0.125, true);
    std::vector<StillUpscale> engines;
    QObject::connect(&control, &UpscaleStrengthControl::engineEdited,
                     [&](StillUpscale engine) { engines.push_back(engine); });
    control.show();
    QComboBox& picker = *control.enginePicker();
    QStringList titles;
    for (int index = 0; index < picker.count(); ++index)
        titles << picker.itemText(index);
    EXPECT_EQ(titles, (QStringList{"Original · No resize", "Fast 2×", "Studio 2×", "Print 2×"}));
    EXPECT_EQ(picker.currentText(), "Fast 2×");
    EXPECT_EQ(control.percentText(), "13%");
    EXPECT_TRUE(control.strengthRows()->isVisible());

    // Emitting activated stands in for the user choosing an entry; index 0 is "Original", which
    // hides the strength rows.
    picker.activated(0);
    EXPECT_EQ(engines, (std::vector{StillUpscale::original}));
    EXPECT_FALSE(control.strengthRows()->isVisible());
    picker.activated(1);
    EXPECT_TRUE(control.strengthRows()->isVisible());
    // The intensity survives the rows being hidden and shown again.
    EXPECT_EQ(control.percentText(), "13%");

    // setIntensity clamps to 0–1: 1 reads "100%", and -0.3 reads "0%".
    control.setIntensity(1);
    EXPECT_EQ(control.percentText(), "100%");
    control.setIntensity(-0.3);
    EXPECT_EQ(control.percentText(), "0%");
    EXPECT_EQ(accessibleValue(*control.strengthSlider()), "0%");
}

class KitModelTest : public test::AppearanceRestoringTest {};

TEST_F(KitModelTest, TheAppearanceToggleFlipsTheModelAndReadsItsLook) {
    AppState& model = harness.startLoaded();
    model.setAppearance(QuillmarkAppearance::dark);
    // Built with true, this toggle takes the smaller symbol metrics that are checked at the end of
    // the test.
    AppearanceToggle toggle(model, true);
    toggle.resize(toggle.sizeHint());
    toggle.show();
    EXPECT_EQ(toggle.symbolName(), "moon");
    EXPECT_EQ(accessibleValue(toggle), "Dark");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&toggle)->text(QAccessible::Name), "Appearance");

    clickCentre(toggle);
    EXPECT_EQ(model.appearance(), QuillmarkAppearance::light);
    EXPECT_EQ(toggle.symbolName(), "sun.max");
    EXPECT_EQ(accessibleValue(toggle), "Light");
    EXPECT_TRUE(toggle.toggleSwitch()->isChecked());
    EXPECT_EQ(toggle.toggleSwitch()->accessibleName(), "Light");

    test::pressKey(toggle, Qt::Key_Space, " ");
    EXPECT_EQ(model.appearance(), QuillmarkAppearance::dark);
    // The model changed elsewhere (the menu, a second window): the toggle follows.
    model.setAppearance(QuillmarkAppearance::light);
    // isOn is true for the light appearance, set here from outside the toggle.
    EXPECT_TRUE(toggle.isOn());
    QAccessible::queryAccessibleInterface(&toggle)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(model.appearance(), QuillmarkAppearance::dark);

    const AppearanceToggle roomy(QuillmarkAppearance::light, false);
    EXPECT_EQ(std::tuple(toggle.symbolPointSize(), toggle.symbolFrameWidth(), toggle.spacing()),
              std::tuple(13.0, 16, 6));
    EXPECT_EQ(std::tuple(roomy.symbolPointSize(), roomy.symbolFrameWidth(), roomy.spacing()),
              std::tuple(14.0, 18, 8));
    // Worked: the symbol frame grows by 2 (18 − 16) and the spacing by 2 (8 − 6), so the hint is 4
    // px wider.
    EXPECT_EQ(roomy.sizeHint().width() - toggle.sizeHint().width(), 4);
}

TEST(KitControls, ButtonsTakeClicksWhereTheyShouldAndDimWhileHeld) {
    int presses = 0;
    StudioIconButton icon("square.and.arrow.up", "Export this still", [&] { ++presses; });
    icon.show();
    EXPECT_EQ(icon.size(), QSize(30, 30));
    EXPECT_EQ(icon.toolTip(), "Export this still");
    EXPECT_EQ(icon.accessibleName(), "Export this still");
    // Three corners of the 30×30 button each count as a press, so the whole square takes clicks.
    for (const QPoint corner : {QPoint(1, 1), QPoint(28, 28), QPoint(1, 28)})
        clickAt(icon, corner);
    EXPECT_EQ(presses, 3);

    test::pressAt(icon, {15, 15});
    // While the button is held it dims to the pressed opacity, and on release it returns to full.
    EXPECT_DOUBLE_EQ(StudioPlainStyle::opacity(icon), StudioPlainStyle::pressedOpacity);
    test::releaseAt(icon, {15, 15});
    EXPECT_DOUBLE_EQ(StudioPlainStyle::opacity(icon), 1.0);

    int created = 0;
    StudioPrimaryButton off("Create", {}, false, [&] { ++created; });
    off.show();
    clickCentre(off);
    // A disabled primary button ignores both a mouse click and a programmatic click.
    off.click();
    EXPECT_EQ(created, 0);
    EXPECT_EQ(off.textColor(), StudioPalette::muted());

    // Without a symbol no room is kept for one; a long title widens the button.
    StudioPrimaryButton plain("Export Pack", {}, true, {});
    StudioPrimaryButton symbol("Export Pack", "square.and.arrow.up", true, {});
    // Without a symbol, the hint is the title's advance plus 28; a symbol adds 12 + 7 = 19 more.
    EXPECT_EQ(plain.sizeHint().width(), QFontMetrics(plain.font()).horizontalAdvance("Export Pack") + 28);
    EXPECT_EQ(symbol.sizeHint().width(), plain.sizeHint().width() + 12 + 7);
    StudioPrimaryButton longer("Export the whole pack to the studio drive", {}, true, {});
    EXPECT_GT(longer.sizeHint().width(), plain.sizeHint().width() * 2);
}

TEST(KitControls, TheTagRowShowsItsChipsAndLeavesNoGapWhenEmpty) {
    QWidget container;
    auto* column = new QVBoxLayout(&container);
    column->setSpacing(8);
    column->setContentsMargins(0, 0, 0, 0);
    auto* above = new QWidget;
    above->setFixedHeight(20);
    column->addWidget(above);
    // Empty people and tag lists leave the row hidden. The column then adds no spacing, so its
    // hint stays at the 20 px of the widget above.
    auto* empty = new LibraryTagRow({}, {});
    column->addWidget(empty);
    container.show();
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(container.sizeHint().height(), 20);

    LibraryTagRow people({"Ana", "Ben", "Cleo", "Dan", "Eve"}, {});
    // Five people produce three chips.
    EXPECT_EQ(people.chips().size(), 3);
    EXPECT_EQ(people.chips().front()->objectName(), "personChip");

    // A long tag keeps its full width and moves to its own line when it does not fit.
    const QString longTag = "golden hour over the harbour";
    LibraryTagRow row({"Ana"}, {"stage", longTag.toStdString()});
    const QList<QWidget*> chips = row.chips();
    ASSERT_EQ(chips.size(), 3);
    // The three chip widths plus two 8 px gaps, minus 1, make the row one pixel too narrow for a
    // single line, so the long tag must wrap.
    const int narrow = chips[0]->sizeHint().width() + 8 + chips[1]->sizeHint().width() + 8 +
                       chips[2]->sizeHint().width() - 1;
    // The height comes from heightForWidth, so the wrapped second line fits.
    row.resize(narrow, row.heightForWidth(narrow));
    row.show();
    test::runPendingEvents();
    EXPECT_EQ(chips[2]->width(), chips[2]->sizeHint().width());
    EXPECT_GT(chips[2]->y(), chips[0]->y());
    EXPECT_EQ(chips[2]->x(), 0);
}

TEST(KitControls, HeadingsKeepTheirLinesAndTheReadoutItsWidth) {
    StudioEyebrow eyebrow("Project");
    EXPECT_EQ(eyebrow.text(), "PROJECT");
    // Text that is already uppercase stays as it is.
    EXPECT_EQ(StudioEyebrow("NEW PROJECT").text(), "NEW PROJECT");

    StudioSheetHeading bare("New project", "");
    // An empty subtitle creates no subtitle widget, so the heading is only as tall as its title.
    EXPECT_EQ(bare.subtitleText(), nullptr);
    EXPECT_EQ(bare.sizeHint().height(), bare.titleText()->heightForWidth(bare.sizeHint().width()));

    const QString words = "A title that runs on and on across the sheet until it needs three lines or more";
    StudioSheetHeading heading(words, words + " " + words + " " + words);
    EXPECT_EQ(heading.titleText()->lineCountForWidth(260), 2);
    EXPECT_GT(heading.subtitleText()->lineCountForWidth(260), 3);
    StudioSheetBody body(words + " " + words, true);
    EXPECT_GT(body.lineCountForWidth(200), 2);
    // The body's height is its line count times the font's line spacing.
    EXPECT_EQ(body.heightForWidth(200),
              body.lineCountForWidth(200) * QFontMetrics(body.font()).lineSpacing());
    EXPECT_EQ(body.color(), StudioPalette::muted());

    auto* small = new QWidget;
    small->setFixedSize(40, 20);
    StageReadout readout(small);
    readout.adjustSize();
    // Inside a 40 px parent, the readout still keeps its minimum width.
    EXPECT_EQ(readout.width(), StageReadout::minimumWidth);
    auto* wide = new QWidget;
    wide->setFixedSize(600, 20);
    // The second argument caps the readout's maximum width.
    StageReadout capped(wide, 320);
    EXPECT_EQ(capped.maximumWidth(), 320);
    auto* free = new QWidget;
    free->setFixedSize(600, 20);
    StageReadout grows(free);
    // Without a cap, the hint follows the 600 px parent, plus 32.
    EXPECT_EQ(grows.sizeHint().width(), 600 + 32);
}

} // namespace
} // namespace quillmark
