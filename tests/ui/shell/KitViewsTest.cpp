// The small kit views: the select label's field, the count steppers at
// their bounds as a user and assistive technology drive them, and a sampler
// of the kit in both appearances, saved as pictures under the build folder
// ("shots/kit-light.png", "shots/kit-dark.png") to look at.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "ui/shell/CountStepper.h"
#include "ui/shell/FreshBadge.h"
#include "ui/shell/PackPresetRules.h"
#include "ui/shell/StudioAppearance.h"
#include "ui/shell/StudioGhostButton.h"
#include "ui/shell/StudioPalette.h"
#include "ui/shell/StudioPrimaryButton.h"
#include "ui/shell/StudioSymbols.h"
#include "ui/shell/ToolbarSelectLabel.h"

namespace quillmark {
namespace {

// Within one step of 8-bit rounding.
bool near(const QColor& drawn, const QColor& role) {
    // Both colours are converted to RGB first, so a role given in another colour spec still
    // compares channel by channel.
    const QColor a = drawn.toRgb();
    const QColor b = role.toRgb();
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1;
}

// Sends only a press, with no release; the steppers react to it, as the checks after each click
// show.
void click(QWidget& widget, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

// Returns an empty string when the stepper has no accessible interface.
QString accessibleValue(CountStepper& stepper) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&stepper);
    return face ? face->text(QAccessible::Value) : QString();
}

// Depends on CountStepper::installAccessibility having run, as each test that calls this does
// first.
void accessibleAction(CountStepper& stepper, const QString& action) {
    QAccessible::queryAccessibleInterface(&stepper)->actionInterface()->doAction(action);
}

// Three steppers bound to a pack as the preset popover binds them.
struct PackRows {
    PackConfig pack;
    // How many adjustments reported a select.
    int selects = 0;
    CountStepper heroes{"heroes"};
    CountStepper stills{"stills"};
    CountStepper clips{"clips"};

    PackRows() {
        bind(heroes, heroRow);
        bind(stills, stillRow);
        bind(clips, clipRow);
        show();
    }
    void bind(CountStepper& stepper, PackCountRow row) {
        // The lambda holds this and the stepper by reference; both are members, so they live as
        // long as the connection.
        QObject::connect(&stepper, &CountStepper::stepped, [this, &stepper, row](int direction) {
            const CountAdjustment adjustment = adjustCount(pack, pack.preset, row, direction);
            selects += adjustment.select ? 1 : 0;
            pack = adjustment.change;
            // row.count is a pointer to a PackConfig member, so this reads the count of the row
            // that stepped.
            stepper.setValue(pack.*row.count);
        });
    }
    // Copies the pack into the steppers; needed after the pack is changed directly, since the
    // steppers do not watch it.
    void show() {
        heroes.setValue(pack.heroCount);
        stills.setValue(pack.socialCount);
        clips.setValue(pack.motionCount);
    }
};

TEST(KitViews, SteppersHoldAtTheirBoundsForClicksAndAssistiveSteps) {
    CountStepper::installAccessibility();
    PackRows rows;
    for (CountStepper* stepper : {&rows.heroes, &rows.stills, &rows.clips})
        stepper->resize(stepper->sizeHint().expandedTo(QSize(220, 28)));
    rows.pack.socialCount = 238;
    rows.pack.heroCount = 0;
    rows.show();

    // From 238 one plus lands on 240, and a second plus leaves it there, so stills hold at 240.
    click(rows.stills, rows.stills.plusRect().center());
    EXPECT_EQ(rows.pack.socialCount, 240);
    EXPECT_EQ(accessibleValue(rows.stills), "240");
    click(rows.stills, rows.stills.plusRect().center());
    EXPECT_EQ(rows.pack.socialCount, 240);

    // Heroes hold at 0 under minus, yet the accessible increase action still steps them to 1.
    click(rows.heroes, rows.heroes.minusRect().center());
    EXPECT_EQ(rows.pack.heroCount, 0);
    EXPECT_EQ(accessibleValue(rows.heroes), "0");
    accessibleAction(rows.heroes, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(accessibleValue(rows.heroes), "1");

    rows.pack.motionCount = 40;
    rows.show();
    // Clips set to 40 hold there under increase and step down to 39.
    accessibleAction(rows.clips, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(accessibleValue(rows.clips), "40");
    accessibleAction(rows.clips, QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(accessibleValue(rows.clips), "39");
    // Setting a value directly is no step and changes nothing.
    QAccessible::queryAccessibleInterface(&rows.clips)->valueInterface()->setCurrentValue(3);
    EXPECT_EQ(rows.pack.motionCount, 39);
    // None of these steps reported a select.
    EXPECT_EQ(rows.selects, 0);
}

TEST(KitViews, TheSelectLabelKeepsItsWidthBetweenItsBounds) {
    ToolbarSelectLabel shortLabel("Make", "Stills");
    ToolbarSelectLabel longLabel("Source", "A master with a very long file name that never fits.mov");
    // The size hint's width is held between the field's minimum and maximum, whatever the text's
    // length.
    EXPECT_EQ(shortLabel.sizeHint().width(), ToolbarSelectLabel::fieldMinimumWidth);
    EXPECT_EQ(longLabel.sizeHint().width(), ToolbarSelectLabel::fieldMaximumWidth);
    EXPECT_EQ(shortLabel.eyebrow(), "Make"); // drawn upper-cased; the text itself keeps its case
    // Every known symbol name has a path, and an unknown name yields an empty one.
    for (const char* name : {"plus", "minus", "chevron.down", "checkmark", "sun.max", "moon"})
        EXPECT_FALSE(studioSymbol(name).path.isEmpty()) << name;
    EXPECT_TRUE(studioSymbol("no.such.symbol").path.isEmpty());
}

// Draws every symbol of the table in ink.
class SymbolStrip : public QWidget {
  public:
    // Seven symbols, 24 px apart, in a 20 px high strip.
    QSize sizeHint() const override { return {7 * 24, 20}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        int x = 0;
        for (const char* name :
             {"plus", "minus", "chevron.down", "checkmark", "sun.max", "moon", "circle.fill"}) {
            // Each symbol sits in a 16 px box two pixels from the top.
            drawStudioSymbol(painter, name, QRectF(x, 2, 16, 16), StudioPalette::ink());
            x += 24;
        }
    }
};

class KitSamplerTest : public test::TempHomeTest {
  protected:
    // applyStudioAppearance changes application-wide state, so the model's appearance and the
    // application palette are put back after each test; the model is reset only if the harness
    // started one.
    void TearDown() override {
        if (harness.model)
            harness.model->setAppearance(appearanceBefore);
        QApplication::setPalette(paletteBefore);
    }
    // Both are captured when the fixture is built, before the test body changes either.
    const QPalette paletteBefore = QApplication::palette();
    const QuillmarkAppearance appearanceBefore = currentAppearance();
    test::AppStateHarness harness;
};

TEST_F(KitSamplerTest, TheSamplerDrawsInTheStudioRolesInBothAppearances) {
    CountStepper::installAccessibility();
    AppServices services;
    services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
    AppState& model = harness.startLoaded(services);

    QWidget sampler;
    // With the fill on, the 24 px margin shows the palette's canvas at pixel (4, 4).
    sampler.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&sampler);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* labels = new QHBoxLayout;
    labels->setSpacing(8);
    auto* pack =
        new ToolbarSelectLabel("Pack", QString::fromStdString(presetButtonLabel(PackConfig()).value));
    labels->addWidget(pack);
    labels->addWidget(new ToolbarSelectLabel("Source", "Wedding master, second camera angle.mov"));
    labels->addStretch();
    column->addLayout(labels);
    // rows is declared after sampler, so it is destroyed first and its steppers leave the sampler
    // before the sampler deletes its children.
    PackRows rows;
    for (CountStepper* stepper : {&rows.heroes, &rows.stills, &rows.clips})
        column->addWidget(stepper);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Two Create buttons that differ only in the third argument, kept side by side for the
    // pictures.
    auto* primary = new StudioPrimaryButton("Create", {}, true, {});
    buttons->addWidget(primary);
    buttons->addWidget(new StudioPrimaryButton("Create", {}, false, {}));
    buttons->addWidget(new StudioGhostButton("New projects from videos…", {}));
    buttons->addWidget(new FreshBadge);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addWidget(new SymbolStrip);
    auto* field = new QLineEdit("Couple name");
    column->addWidget(field);
    column->addWidget(new QCheckBox("Stock controls follow the studio palette"));
    // 460 px wide and as tall as the layout asks.
    sampler.resize(460, sampler.sizeHint().height());
    sampler.show();

    // Pictures go under the working folder's shots directory, which is created if it is missing.
    const std::filesystem::path folder = std::filesystem::current_path() / "shots";
    std::filesystem::create_directories(folder);
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage picture = sampler.grab().toImage();
        picture.save(QString::fromStdString((folder / (dark ? "kit-dark.png" : "kit-light.png")).string()));

        EXPECT_TRUE(near(picture.pixelColor(4, 4), studioRoleColor(StudioRole::canvas, dark)));
        // Three pixels below the top of the first Create button, at its horizontal middle, should
        // show the accent fill.
        const QPoint capsule(primary->geometry().center().x(), primary->geometry().top() + 3);
        EXPECT_TRUE(near(picture.pixelColor(capsule), studioRoleColor(StudioRole::accent, dark)));
        // Three pixels into the pack label at its middle should show the card fill.
        const QPoint labelFill = pack->geometry().topLeft() + QPoint(pack->width() / 2, 3);
        EXPECT_TRUE(near(picture.pixelColor(labelFill), studioRoleColor(StudioRole::card, dark)));
        // A stock line edit's base colour follows the card role, so stock controls match the
        // studio palette.
        EXPECT_EQ(field->palette().color(QPalette::Base), studioRoleColor(StudioRole::card, dark));
    }
}

} // namespace
} // namespace quillmark
