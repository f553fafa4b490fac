// The small kit views: the select label's field, the count steppers at
// their bounds as a user and assistive technology drive them, and a sampler
// of every kit view in both appearances, saved as pictures under the build
// folder ("shots/kit-light.png", "shots/kit-dark.png") and, when QM_SHOT_DIR
// names a folder, there as well, to look at.

#include <cstdlib>
#include <filesystem>
#include <map>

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
#include "ui/kit/AppVersionMark.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/AppearanceToggle.h"
#include "ui/kit/BelowQualityBadge.h"
#include "ui/kit/CountStepper.h"
#include "ui/kit/CoverThumb.h"
#include "ui/kit/EmptyJobBar.h"
#include "ui/kit/FreshBadge.h"
#include "ui/kit/LibraryTagRow.h"
#include "ui/kit/LocalOnlyMark.h"
#include "ui/kit/ProofExportControls.h"
#include "ui/kit/SocialFormatPicker.h"
#include "ui/kit/StageReadout.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioEyebrow.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioIconButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioSheetBody.h"
#include "ui/kit/StudioSheetHeading.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/kit/ToolbarSelectLabel.h"
#include "ui/kit/UpscaleStrengthControl.h"
#include "ui/shell/PackPresetRules.h"
#include "ui/shell/ToolbarTestSupport.h"

namespace quillmark {
namespace {

// Sends only a press, delivered synchronously. The assertions after each call expect the stepper
// to have stepped on that press alone.
void click(QWidget& widget, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

// Gives the stepper's accessible Value text, or an empty string when no accessible interface is
// found.
QString accessibleValue(CountStepper& stepper) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&stepper);
    return face ? face->text(QAccessible::Value) : QString();
}

// Runs a named accessibility action. Each test calls CountStepper::installAccessibility before it
// gets here.
void accessibleAction(CountStepper& stepper, const QString& action) {
    QAccessible::queryAccessibleInterface(&stepper)->actionInterface()->doAction(action);
}

// Three steppers bound to a pack as the preset popover binds them.
struct PackRows {
    // The pack that every step edits. The steppers only display its counts and never hold the real
    // value.
    PackConfig pack;
    // Counts the steps where adjustCount asked for a select, so a test can check that none
    // happened.
    int selects = 0;
    CountStepper heroes{"heroes"};
    CountStepper stills{"stills"};
    CountStepper clips{"clips"};

    // Each stepper is bound to its own count row before show pushes in the starting counts.
    PackRows() {
        bind(heroes, heroRow);
        bind(stills, stillRow);
        bind(clips, clipRow);
        show();
    }
    void bind(CountStepper& stepper, PackCountRow row) {
        // On each step, adjustCount works out the change from the current pack, its preset, the
        // row and the direction (+1 or -1). The whole pack is then replaced, and the stepper is
        // shown the new count, read through the row's member pointer. A step that adjustCount
        // refuses at a bound therefore leaves the displayed value unchanged.
        QObject::connect(&stepper, &CountStepper::stepped, [this, &stepper, row](int direction) {
            const CountAdjustment adjustment = adjustCount(pack, pack.preset, row, direction);
            selects += adjustment.select ? 1 : 0;
            pack = adjustment.change;
            stepper.setValue(pack.*row.count);
        });
    }
    // Pushes the pack's counts into the steppers without stepping. A test that edits pack directly
    // must call it afterwards, or the steppers show stale values.
    void show() {
        heroes.setValue(pack.heroCount);
        stills.setValue(pack.socialCount);
        clips.setValue(pack.motionCount);
    }
};

TEST(KitViews, SteppersHoldAtTheirBoundsForClicksAndAssistiveSteps) {
    // Without the installed accessibility, the accessibleValue and accessibleAction helpers below
    // would find no stepper interface.
    CountStepper::installAccessibility();
    PackRows rows;
    // Each stepper gets at least 220x28, so the centres of plusRect and minusRect fall inside the
    // widget.
    for (CountStepper* stepper : {&rows.heroes, &rows.stills, &rows.clips})
        stepper->resize(stepper->sizeHint().expandedTo(QSize(220, 28)));
    // Stills start at 238 and heroes at their floor of 0, so the clicks below test both bounds.
    rows.pack.socialCount = 238;
    rows.pack.heroCount = 0;
    rows.show();

    // One plus from 238 reaches 240, and the accessible value follows. The second plus holds at
    // 240.
    click(rows.stills, rows.stills.plusRect().center());
    EXPECT_EQ(rows.pack.socialCount, 240);
    EXPECT_EQ(accessibleValue(rows.stills), "240");
    click(rows.stills, rows.stills.plusRect().center());
    EXPECT_EQ(rows.pack.socialCount, 240);

    // Minus at 0 stays at 0, yet the accessible increase action still steps to 1.
    click(rows.heroes, rows.heroes.minusRect().center());
    EXPECT_EQ(rows.pack.heroCount, 0);
    EXPECT_EQ(accessibleValue(rows.heroes), "0");
    accessibleAction(rows.heroes, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(accessibleValue(rows.heroes), "1");

    // With clips at 40, increase leaves the value at 40 and decrease gives 39, so 40 is the clip
    // ceiling for this pack.
    rows.pack.motionCount = 40;
    rows.show();
    accessibleAction(rows.clips, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(accessibleValue(rows.clips), "40");
    accessibleAction(rows.clips, QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(accessibleValue(rows.clips), "39");
    // Setting a value directly is no step and changes nothing.
    QAccessible::queryAccessibleInterface(&rows.clips)->valueInterface()->setCurrentValue(3);
    // Setting the value directly emits no stepped signal, so the pack keeps 39 and no select is
    // counted.
    EXPECT_EQ(rows.pack.motionCount, 39);
    EXPECT_EQ(rows.selects, 0);
}

TEST(KitViews, TheSelectLabelKeepsItsWidthBetweenItsBounds) {
    ToolbarSelectLabel shortLabel("Make", "Stills");
    ToolbarSelectLabel longLabel("Source", "A master with a very long file name that never fits.mov");
    // A short value pins the width at the minimum, and a long file name pins it at the maximum.
    EXPECT_EQ(shortLabel.sizeHint().width(), ToolbarSelectLabel::fieldMinimumWidth);
    EXPECT_EQ(longLabel.sizeHint().width(), ToolbarSelectLabel::fieldMaximumWidth);
    EXPECT_EQ(shortLabel.eyebrow(), "Make"); // drawn upper-cased; the text itself keeps its case
    // Each named symbol has a non-empty path in the table, and an unknown name gives an empty
    // path.
    for (const char* name : {"plus", "minus", "chevron.down", "checkmark", "sun.max", "moon"})
        EXPECT_FALSE(studioSymbol(name).path.isEmpty()) << name;
    EXPECT_TRUE(studioSymbol("no.such.symbol").path.isEmpty());
}

// Draws every symbol of the table in ink.
class SymbolStrip : public QWidget {
  public:
    static constexpr const char* names[] = {
        "plus",        "minus",  "chevron.down", "checkmark",           "sun.max", "moon",
        "circle.fill", "circle", "xmark",        "square.and.arrow.up", "folder"};
    // Each name gets 24 pixels across, so eleven names ask for 264x20.
    QSize sizeHint() const override { return {static_cast<int>(std::size(names)) * 24, 20}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        int x = 0;
        for (const char* name : names) {
            // Each symbol is drawn 16 pixels square, 2 pixels down, which leaves an 8-pixel gap
            // before the next one.
            drawStudioSymbol(painter, name, QRectF(x, 2, 16, 16), StudioPalette::ink());
            x += 24;
        }
    }
};

class KitSamplerTest : public test::AppearanceRestoringTest {};

// Every kit view on one canvas, each under a name, as a studio would see
// them side by side.
struct KitSampler {
    // Its layouts make every added widget a child of the canvas, and the canvas deletes those
    // children when it goes.
    QWidget canvas;
    // Name and widget pairs in the order they were added. view and area search these pairs, and
    // the recolour test walks them.
    std::vector<std::pair<QString, QWidget*>> views;
    // Declared after canvas, so it is destroyed first. Its steppers leave the canvas before the
    // canvas deletes its remaining children.
    PackRows rows;
    // The list the social picker shows, rewritten each time the picker reports an edit.
    std::vector<SocialFormat> formats{SocialFormat::igFeed, SocialFormat::igStory, SocialFormat::tiktok,
                                      SocialFormat::ogCard};

    // Returns the view with its own type, so the caller can connect its signals, as is done for
    // the picker.
    template <class View> View* add(QBoxLayout* into, const QString& name, View* view, int stretch = 0) {
        into->addWidget(view, stretch);
        views.emplace_back(name, view);
        return view;
    }

    // Builds two equal columns with margins of 24 inside a page with no margins, and puts the job
    // bar across the full width below them.
    explicit KitSampler(AppState& model) {
        canvas.setAutoFillBackground(true);
        auto* page = new QVBoxLayout(&canvas);
        page->setContentsMargins(0, 0, 0, 0);
        page->setSpacing(0);
        auto* columns = new QHBoxLayout;
        columns->setContentsMargins(24, 24, 24, 24);
        columns->setSpacing(32);
        page->addLayout(columns);
        auto* left = new QVBoxLayout;
        left->setSpacing(12);
        auto* right = new QVBoxLayout;
        right->setSpacing(12);
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);

        add(left, "eyebrow", new StudioEyebrow("New project"));
        add(left, "heading",
            new StudioSheetHeading("Spring tour, Lisbon",
                                   "Pick a master to start. Stills, clips and verticals follow "
                                   "the preset you choose at the top."));
        add(left, "body",
            new StudioSheetBody("Each project keeps its stills, clips and documents in its own "
                                "folder on this computer.",
                                false));
        auto* labels = new QHBoxLayout;
        labels->setSpacing(8);
        add(labels, "select label",
            new ToolbarSelectLabel("Pack", QString::fromStdString(presetButtonLabel(PackConfig()).value)));
        add(labels, "long select label",
            new ToolbarSelectLabel("Source", "Wedding master, second camera angle.mov"));
        labels->addStretch();
        left->addLayout(labels);
        // These are the PackRows steppers, so their values come from the bound pack.
        for (CountStepper* stepper : {&rows.heroes, &rows.stills, &rows.clips})
            add(left, "stepper " + stepper->title(), stepper);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        add(buttons, "primary", new StudioPrimaryButton("Create", {}, true, {}));
        add(buttons, "primary with symbol",
            new StudioPrimaryButton("Export Pack", "square.and.arrow.up", true, {}));
        add(buttons, "disabled primary", new StudioPrimaryButton("Create", {}, false, {}));
        add(buttons, "ghost", new StudioGhostButton("Reveal in file manager", {}));
        buttons->addStretch();
        left->addLayout(buttons);
        auto* small = new QHBoxLayout;
        small->setSpacing(10);
        add(small, "icon", new StudioIconButton("folder", "Show the pack folder", {}));
        add(small, "icon close", new StudioIconButton("xmark", "Close", {}));
        add(small, "fresh", new FreshBadge);
        add(small, "below quality", new BelowQualityBadge);
        add(small, "cover", new CoverThumb);
        small->addStretch();
        left->addLayout(small);
        add(left, "symbols", new SymbolStrip);
        add(left, "tags", new LibraryTagRow({"Ana", "Ben"}, {"stage", "sunset", "crowd", "close-up"}));
        auto* marks = new QHBoxLayout;
        marks->setSpacing(16);
        add(marks, "toggle compact", new AppearanceToggle(model, true));
        add(marks, "toggle", new AppearanceToggle(model, false));
        add(marks, "local only", new LocalOnlyMark);
        marks->addStretch();
        add(marks, "version", new AppVersionMark("1.4 (12)"));
        left->addLayout(marks);
        auto* readoutText = new StudioSheetBody("4 stills kept · 2 clips · 3 verticals", false);
        add(left, "readout", new StageReadout(readoutText, 320), 0);
        auto* field = new QLineEdit("Couple name");
        add(left, "line edit", field);
        add(left, "check box", new QCheckBox("Stock controls follow the studio palette"));
        left->addStretch();

        auto* picker = add(right, "picker", new SocialFormatPicker(formats));
        // Stores the edited list and hands it back to the picker, so the picker then shows what it
        // reported.
        QObject::connect(picker, &SocialFormatPicker::formatsEdited, [this, picker](const auto& edited) {
            formats = edited;
            picker->setFormats(formats);
        });
        add(right, "proof", new ProofExportControls(true, "PROOF", 0.34));
        add(right, "upscale", new UpscaleStrengthControl(StillUpscale::metalFX, 0.8, true));
        right->addStretch();

        add(page, "job bar", new EmptyJobBar(model));
        // The width is fixed at 1040 and the height comes from the size hint. Running events after
        // show lets the layouts settle before any grab.
        canvas.resize(1040, canvas.sizeHint().height());
        canvas.show();
        test::runPendingEvents();
    }

    // Linear search that gives the first view with the name, or nullptr when none matches.
    QWidget* view(const QString& name) const {
        for (const auto& [each, widget] : views)
            if (each == name)
                return widget;
        return nullptr;
    }
    // Maps the view's origin into canvas coordinates, so the rect can index a picture grabbed from
    // the whole canvas.
    QRect area(const QString& name) const {
        QWidget* widget = view(name);
        return QRect(widget->mapTo(&canvas, QPoint(0, 0)), widget->size());
    }
};

void saveShot(const QImage& picture, const std::string& name) {
    // Shots always go to "shots" under the current folder. QM_SHOT_DIR adds a second folder only
    // when it is set and not empty.
    std::vector<std::filesystem::path> folders{std::filesystem::current_path() / "shots"};
    if (const char* extra = std::getenv("QM_SHOT_DIR"); extra && *extra)
        folders.emplace_back(extra);
    for (const auto& folder : folders) {
        // Creates each folder first, so a save never fails because the folder is missing. Each
        // save is still expected to succeed.
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string()))) << folder;
    }
}

TEST_F(KitSamplerTest, EveryKitViewRecoloursWithTheAppearance) {
    CountStepper::installAccessibility();
    AppServices services;
    // The model's appearance hook applies the studio appearance, so setAppearance recolours the
    // whole application as well as the model.
    services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
    AppState& model = harness.startLoaded(services);
    KitSampler sampler(model);

    // Keyed by the dark flag, so false holds the light picture and true holds the dark one.
    std::map<bool, QImage> shots;
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        // Lets the recolouring land before the grab, otherwise the picture could still show the
        // previous look.
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage picture = sampler.canvas.grab().toImage();
        saveShot(picture, dark ? "kit-dark.png" : "kit-light.png");
        shots[dark] = picture;

        // (4, 4) lies in the 24-pixel margin around the columns, so it shows only the canvas
        // background.
        EXPECT_TRUE(test::nearColor(picture.pixelColor(4, 4), studioRoleColor(StudioRole::canvas, dark)));
        const QRect primary = sampler.area("primary");
        // Three pixels below a view's top edge samples its fill rather than its text.
        EXPECT_TRUE(test::nearColor(picture.pixelColor(primary.center().x(), primary.top() + 3),
                                    studioRoleColor(StudioRole::accent, dark)));
        const QRect disabled = sampler.area("disabled primary");
        EXPECT_TRUE(test::nearColor(picture.pixelColor(disabled.center().x(), disabled.top() + 3),
                                    studioRoleColor(StudioRole::track, dark)));
        const QRect label = sampler.area("select label");
        EXPECT_TRUE(test::nearColor(picture.pixelColor(label.center().x(), label.top() + 3),
                                    studioRoleColor(StudioRole::card, dark)));
        const QRect bar = sampler.area("job bar");
        // The bottom-left corner of the full-width bar, clear of its buttons.
        EXPECT_TRUE(test::nearColor(picture.pixelColor(bar.left() + 4, bar.bottom() - 2),
                                    studioRoleColor(StudioRole::panel, dark)));
        const QRect cover = sampler.area("cover");
        EXPECT_TRUE(
            test::nearColor(picture.pixelColor(cover.center()), studioRoleColor(StudioRole::track, dark)));
        const QRect readout = sampler.area("readout");
        EXPECT_TRUE(test::nearColor(picture.pixelColor(readout.left() + 8, readout.bottom() - 4),
                                    studioRoleColor(StudioRole::card, dark)));
    }

    // Every view but the gold primary button (the same in both looks) is
    // drawn differently in the dark.
    for (const auto& [name, widget] : sampler.views) {
        // Both gold primaries are skipped here, because they look the same in both appearances.
        if (name == "primary" || name == "primary with symbol")
            continue;
        const QRect area = sampler.area(name);
        EXPECT_NE(shots[false].copy(area), shots[true].copy(area)) << name.toStdString();
    }
    const QRect primary = sampler.area("primary");
    // Insets by half the button's height on each side and by 4 pixels top and bottom. A
    // 32-pixel-tall button loses 16 pixels at each end, which keeps the comparison to its inner
    // fill.
    const QRect inside = primary.adjusted(primary.height() / 2, 4, -primary.height() / 2, -4);
    EXPECT_EQ(shots[false].copy(inside), shots[true].copy(inside));
}
} // namespace
} // namespace quillmark
