// The pack preset control: its rules as tables, and the control in the real
// toolbar on the real model: the popover stays open through a preset choice,
// a count step and a piece switch, the steppers hold at their bounds (for a
// press and for assistive technology), and the popover is drawn in light
// and dark ("shots/preset-popover-*.png").

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>

#include "ToolbarTestSupport.h"
#include "app/pack/PackJobController.h"
#include "support/AppStateHarness.h"
#include "support/TempHome.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/CountStepper.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioRoles.h"
#include "ui/kit/ToolbarSelectLabel.h"
#include "ui/shell/PackPresetControl.h"
#include "ui/shell/PackPresetControlRules.h"
#include "ui/shell/PackPresetPopover.h"
#include "ui/shell/StudioToolbar.h"

namespace quillmark {
namespace {

// rowPack gives the current preset's row the live pack, with its edited heroCount of 12. Every
// other row gets a fresh PackConfig of its own preset, so edits never show outside the current
// row.
TEST(PresetControlRules, RowsShowThePackOrTheirPresetsDefaults) {
    PackConfig pack;
    pack.heroCount = 12;
    EXPECT_EQ(rowPack(pack, PackPreset::full), pack);
    EXPECT_EQ(rowPack(pack, PackPreset::wedding), PackConfig(PackPreset::wedding));
    // The button's accessible name joins the "Pack" caption, the short preset name and the pack's
    // summary, separated by commas.
    EXPECT_EQ(presetButtonAccessibleName(pack), "Pack, Everything, " + pack.summary());
    EXPECT_EQ(rowAccessibleName(PackPreset::full, countLabel(heroRow)), "Everything heroes");
    EXPECT_EQ(rowAccessibleName(PackPreset::social, countLabel(stillRow)), "Social Rollout stills");
    EXPECT_EQ(countLabel(clipRow), "clips");
    EXPECT_EQ(presetDescription(PackPreset::wedding), "Couple gallery, longer clips, proofs, and Stories");
}

// togglePiece flips one ingredient on the row's pack, as rowPack gives it. The current row keeps
// its edits. Another row starts from its preset's defaults and also asks for that preset to be
// selected.
TEST(PresetControlRules, APieceSwitchesAloneAndSelectsItsRowFirst) {
    struct Case {
        PackPreset row;
        PackIngredient piece;
        bool shownOn;
    };
    PackConfig pack;
    pack.heroCount = 12;
    for (const Case& c : std::vector<Case>{{PackPreset::full, PackIngredient::print, true},
                                           {PackPreset::full, PackIngredient::proofs, false},
                                           {PackPreset::wedding, PackIngredient::verticals, true}}) {
        const CountAdjustment edit = togglePiece(pack, c.row, c.piece, c.shownOn);
        PackConfig expected = rowPack(pack, c.row);
        // shownOn is the chip's state before the click, so the expected pack holds its negation.
        expected.setIncludes(c.piece, !c.shownOn);
        EXPECT_EQ(edit.change, expected);
        // select stays empty only when the toggled row is already the pack's preset.
        EXPECT_EQ(edit.select, c.row == pack.preset ? std::nullopt : std::optional(c.row));
    }
    // Counts beyond their hard bounds come back within them.
    pack.socialCount = 999;
    // Toggling stems still clamps an unrelated count: a social count of 999 comes back as 240.
    EXPECT_EQ(togglePiece(pack, PackPreset::full, PackIngredient::stems, true).change.socialCount, 240);
}

// Builds a real StudioToolbar over a harness-loaded model that holds one empty project, and
// reaches the preset control through the toolbar.
class PresetControlTest : public test::AppearanceRestoringTest {
  protected:
    void SetUp() override {
        // Called before the toolbar creates any stepper; the accessible Value text and the
        // increase and decrease actions checked below are read from the steppers.
        CountStepper::installAccessibility();
        AppServices services;
        // Routes the model's appearance switch into applyStudioAppearance, so the drawing test
        // sees studio role colours change between light and dark.
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        model = &harness.startLoaded(services);
        model->addEmptyProject();
        toolbar = std::make_unique<StudioToolbar>(*model);
        toolbar->resize(1240, toolbar->sizeHint().height());
        toolbar->show();
        control = toolbar->presetControl();
    }
    void TearDown() override {
        // The toolbar and its popover are destroyed before the base teardown runs.
        toolbar.reset();
        AppearanceRestoringTest::TearDown();
    }
    // Linear search over the popover's rows; it returns nullptr for a preset with no row, and
    // chip() dereferences the result without checking.
    PresetRow* row(PackPreset preset) const {
        for (PresetRow* candidate : control->popover()->rows())
            if (candidate->preset() == preset)
                return candidate;
        return nullptr;
    }
    PieceChip* chip(PackPreset preset, PackIngredient piece) const {
        for (PieceChip* candidate : row(preset)->chips())
            if (candidate->piece() == piece)
                return candidate;
        return nullptr;
    }
    static QString accessible(QWidget* widget, QAccessible::Text text) {
        return QAccessible::queryAccessibleInterface(widget)->text(text);
    }
    // Reads the pack saved on the selected project, which is the model's state, as opposed to the
    // values the steppers show.
    const PackConfig& stored() const { return model->selectedProject()->pack; }

    AppState* model = nullptr;
    std::unique_ptr<StudioToolbar> toolbar;
    PackPresetControl* control = nullptr;
};

// One open popover survives a title click, a count step and a piece click; only a click on the
// control's button closes it.
TEST_F(PresetControlTest, ThePopoverStaysOpenThroughASelectAndAChange) {
    EXPECT_EQ(control->button()->accessibleName().toStdString(), presetButtonAccessibleName(stored()));
    test::mouseClick(*control->button());
    ASSERT_TRUE(control->isOpen());
    EXPECT_TRUE(row(PackPreset::full)->isCurrent());

    // The current preset's title does nothing; another selects that preset.
    int changes = 0;
    // Counts projectChanged so the test can show that clicking the current preset's title emits
    // nothing.
    QObject::connect(model, &AppState::projectChanged, [&] { ++changes; });
    test::mouseClick(*row(PackPreset::full)->titleButton());
    EXPECT_EQ(changes, 0);
    test::mouseClick(*row(PackPreset::wedding)->titleButton());
    EXPECT_EQ(model->selectedProject()->preset, PackPreset::wedding);
    EXPECT_TRUE(control->isOpen());
    EXPECT_TRUE(row(PackPreset::wedding)->isCurrent());
    EXPECT_FALSE(row(PackPreset::full)->isCurrent());
    EXPECT_EQ(control->button()->label()->value(), "Wedding Gallery");

    // A step in the current row changes the stored pack and the shown count.
    CountStepper* clips = row(PackPreset::wedding)->steppers()[2];
    const int before = stored().motionCount;
    // Clicking the centre of plusRect presses the stepper's plus half, as opposed to the widget
    // centre.
    test::mouseClick(*clips, clips->plusRect().center());
    EXPECT_EQ(stored().motionCount, before + 1);
    EXPECT_EQ(clips->value(), before + 1);
    EXPECT_TRUE(control->isOpen());

    // A piece in another row first switches to that preset, then to its
    // defaults with the one piece changed.
    PieceChip* print = chip(PackPreset::press, PackIngredient::print);
    const bool wasOn = print->isOn();
    test::mouseClick(*print);
    PackConfig expected(PackPreset::press);
    expected.includesPrint = !wasOn;
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(model->selectedProject()->preset, PackPreset::press);
    EXPECT_TRUE(control->isOpen());
    // The chip's accessible Value follows its new state. Its Name joins the preset's short name
    // and the piece label; the lyrics piece reads "vows".
    EXPECT_EQ(accessible(chip(PackPreset::press, PackIngredient::print), QAccessible::Value),
              wasOn ? "Off" : "On");
    EXPECT_EQ(accessible(chip(PackPreset::wedding, PackIngredient::lyrics), QAccessible::Name),
              "Wedding Gallery vows");

    // The button closes it again.
    test::mouseClick(*control->button());
    EXPECT_FALSE(control->isOpen());
}

// Seeds counts one step from each bound through the pack job, then opens the popover with toggle()
// rather than a click.
TEST_F(PresetControlTest, SteppersHoldAtTheirBoundsAndTellTheirValue) {
    PackConfig pack = stored();
    pack.socialCount = 238;
    pack.heroCount = 0;
    model->packJob().setPackConfig(pack);
    control->toggle();
    CountStepper* heroes = row(PackPreset::full)->steppers()[0];
    CountStepper* stills = row(PackPreset::full)->steppers()[1];
    EXPECT_EQ(accessible(stills, QAccessible::Name), "Everything stills");

    // 238 plus one stills step of five is reported as 240, the clamped top.
    test::mouseClick(*stills, stills->plusRect().center());
    EXPECT_EQ(stored().socialCount, 240);
    EXPECT_EQ(accessible(stills, QAccessible::Value), "240");
    // At the bound the plus is off: neither a press nor an assistive step reports.
    int changes = 0;
    QObject::connect(model, &AppState::projectChanged, [&] { ++changes; });
    // With the plus disabled, neither a mouse press nor an assistive increase reaches the model.
    // changes stays 0 and the value stays 240.
    test::mouseClick(*stills, stills->plusRect().center());
    QAccessible::queryAccessibleInterface(stills)->actionInterface()->doAction(
        QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(stored().socialCount, 240);
    EXPECT_EQ(accessible(stills, QAccessible::Value), "240");
    EXPECT_EQ(changes, 0);
    // The decrease action still works at the top: 240 minus five reads 235.
    QAccessible::queryAccessibleInterface(stills)->actionInterface()->doAction(
        QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(accessible(stills, QAccessible::Value), "235");

    changes = 0;
    // Heroes are already at their floor of 0: the minus press reports nothing, the preset stays
    // full and the popover stays open.
    test::mouseClick(*heroes, heroes->minusRect().center());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(stored().heroCount, 0);
    EXPECT_EQ(accessible(heroes, QAccessible::Value), "0");
    EXPECT_EQ(model->selectedProject()->preset, PackPreset::full);
    EXPECT_TRUE(control->isOpen());
}

// For each appearance, grabs the open popover and samples three pixels. The corner uses the panel
// colour, the current full row uses the card colour, and the other press row uses the panel
// colour.
TEST_F(PresetControlTest, ThePopoverDrawsInBothAppearances) {
    control->toggle();
    ASSERT_TRUE(control->isOpen());
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model->setAppearance(appearance);
        // Flushes events so the appearance change repaints before the grab.
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage picture = control->popover()->grab().toImage();
        test::saveShot(picture, dark ? "preset-popover-dark.png" : "preset-popover-light.png");
        EXPECT_EQ(picture.width(), PackPresetPopover::popoverWidth);
        EXPECT_TRUE(test::nearColor(picture.pixelColor(4, 4), studioRoleColor(StudioRole::panel, dark)));
        const QRect current = row(PackPreset::full)->geometry();
        // Sampled four pixels below the row's top edge, at its horizontal centre.
        EXPECT_TRUE(test::nearColor(picture.pixelColor(current.center().x(), current.top() + 4),
                                    studioRoleColor(StudioRole::card, dark)));
        const QRect other = row(PackPreset::press)->geometry();
        EXPECT_TRUE(test::nearColor(picture.pixelColor(other.center().x(), other.top() + 4),
                                    studioRoleColor(StudioRole::panel, dark)));
    }
}

} // namespace
} // namespace quillmark
