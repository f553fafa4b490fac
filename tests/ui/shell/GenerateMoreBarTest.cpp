// The foot of the review tabs: the generate-more bar's states as a table,
// the pack panel's values and tab tables, the status strip above the still
// walls, the bar's buttons and download menu reaching their actions, and the
// bar idle and working in light and dark ("shots/generate-more-*.png").

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QMenu>

#include "ToolbarTestSupport.h"
#include "app/pack/PackJobController.h"
#include "support/AppStateTestAccess.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioText.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/ReviewTabWork.h"
#include "ui/review/SectionEmptyState.h"
#include "ui/review/StillsWall.h"
#include "ui/shell/GenerateMoreBar.h"
#include "ui/shell/InterruptedJobBanner.h"
#include "ui/shell/PackPanel.h"
#include "ui/shell/PackPanelRules.h"
#include "ui/shell/StatusStripRules.h"
#include "ui/shell/StillsFrame.h"
#include "ui/shell/StillsTab.h"

namespace quillmark {
namespace {

// Builds bar inputs with every capability switched on (download, still menu, Cancel, Skip), so
// each table row varies only progress, busy, downloadBusy and detail. The title is always the hint
// that the expected lines compare against.
GenerateMoreBarInputs inputs(double progress, bool busy, bool downloadBusy,
                             std::string detail = "Scoring stills") {
    GenerateMoreBarInputs in;
    in.title = "Scan again for more stills.";
    in.detail = std::move(detail);
    in.progress = progress;
    in.busy = busy;
    in.downloadBusy = downloadBusy;
    in.downloadEnabled = true;
    in.showsGenerateMore = true;
    in.stillDownloadMenu = true;
    in.hasCancel = true;
    in.hasSkip = true;
    in.hasStillDownload = true;
    in.skipTitle = "Skip scoring";
    return in;
}

TEST(GenerateMoreBarRules, StatesOfTheBar) {
    struct Case {
        const char* name;
        GenerateMoreBarInputs in;
        BarProgress progress;
        double barValue;
        std::string mainLine;
        std::optional<std::string> secondLine;
        bool cancel;
        std::string generateTitle;
        bool generateEnabled;
        bool downloadMenu;
        std::string downloadTitle;
        bool downloadEnabled;
    };
    const std::string hint = "Scan again for more stills.";
    // The rows pin the progress rules. When idle there is no bar, whatever the progress. While
    // busy, 0.02 and negative reports stay indeterminate, 0.021 already shows a bar, and 1.4
    // clamps to 1.0. A busy status moves the hint to the second line, and an empty status keeps
    // the hint as the only line.
    const std::vector<Case> cases{
        {"idle", inputs(0.5, false, false), BarProgress::none, 0, hint, std::nullopt, false, "Generate more",
         true, true, "Export still", true},
        {"analysing at 2 %", inputs(0.02, true, false), BarProgress::indeterminate, 0, "Scoring stills", hint,
         true, "Working", false, true, "Export still", false},
        {"analysing just above 2 %", inputs(0.021, true, false), BarProgress::bar, 0.021, "Scoring stills",
         hint, true, "Working", false, true, "Export still", false},
        {"a report past the end", inputs(1.4, true, false), BarProgress::bar, 1.0, "Scoring stills", hint,
         true, "Working", false, true, "Export still", false},
        {"a negative report", inputs(-0.3, true, false), BarProgress::indeterminate, 0, "Scoring stills",
         hint, true, "Working", false, true, "Export still", false},
        {"working without a status", inputs(0.5, true, false, ""), BarProgress::bar, 0.5, hint, std::nullopt,
         true, "Working", false, true, "Export still", false},
        {"downloading", inputs(0.3, false, true), BarProgress::bar, 0.3, "Scoring stills", hint, true,
         "Generate more", false, false, "Working", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GenerateMoreBarLook look = generateMoreBarLook(c.in);
        EXPECT_EQ(look.progress, c.progress);
        EXPECT_DOUBLE_EQ(look.barValue, c.barValue);
        EXPECT_EQ(look.mainLine, c.mainLine);
        EXPECT_EQ(look.secondLine, c.secondLine);
        EXPECT_EQ(look.showsCancel, c.cancel);
        // Every row has hasSkip set, so Skip must appear exactly when Cancel does.
        EXPECT_EQ(look.showsSkip, c.cancel) << "skip shows exactly with Cancel here";
        EXPECT_EQ(look.generateMoreTitle, c.generateTitle);
        EXPECT_EQ(look.generateMoreEnabled, c.generateEnabled);
        EXPECT_EQ(look.downloadIsMenu, c.downloadMenu);
        EXPECT_EQ(look.downloadTitle, c.downloadTitle);
        EXPECT_EQ(look.downloadEnabled, c.downloadEnabled);
    }

    // Turns download off and drops the skip action. A busy bar must then offer Cancel without
    // Skip.
    GenerateMoreBarInputs nothing = inputs(0, false, false);
    nothing.downloadEnabled = false;
    nothing.hasSkip = false;
    EXPECT_FALSE(generateMoreBarLook(nothing).downloadEnabled) << "nothing to download";
    nothing.busy = true;
    EXPECT_TRUE(generateMoreBarLook(nothing).showsCancel);
    EXPECT_FALSE(generateMoreBarLook(nothing).showsSkip) << "no skip action: only Cancel";
}

TEST(GenerateMoreBarRules, StillDownloadMenuInOrder) {
    ExportOptions options;
    std::vector<std::string> titles;
    std::vector<ViewDownloadQuality> qualities;
    // An item without a title is a separator, shown here as "—". Qualities are collected only for
    // titled items, giving 9 titles and 7 qualities.
    for (const StillDownloadItem& item : stillDownloadItems(options)) {
        titles.push_back(item.title.value_or("—"));
        if (item.title)
            qualities.push_back(item.quality);
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{options.upscaleButtonTitle(), "—", "Original", "Fast 2×", "Studio 2×",
                                        "Print 2×", "—", "Export Proof Still", "Export Social Sizes"}));
    EXPECT_EQ(qualities,
              (std::vector<ViewDownloadQuality>{
                  ViewDownloadQuality::configured(), ViewDownloadQuality::withEngine(StillUpscale::original),
                  ViewDownloadQuality::withEngine(StillUpscale::lanczos),
                  ViewDownloadQuality::withEngine(StillUpscale::metalFX),
                  ViewDownloadQuality::withEngine(StillUpscale::realESRGAN), ViewDownloadQuality::proof(),
                  ViewDownloadQuality::social()}));
}

TEST(PackPanelRules, TabTables) {
    struct Case {
        ReviewSection section;
        ViewDownloadSection download;
        std::string hint;
        bool generateMore;
        bool stillMenu;
        std::optional<std::string> primary;
    };
    // One row per section. generateMore must agree with whether generateMoreWork has a starter,
    // and only hero and social offer the still download menu.
    const std::vector<Case> cases{
        {ReviewSection::moments, ViewDownloadSection::desk, "Run another pass on this master.", false, false,
         std::nullopt},
        {ReviewSection::hero, ViewDownloadSection::hero, "Scan again for more hero stills.", true, true,
         "Generate heroes"},
        {ReviewSection::social, ViewDownloadSection::stills, "Scan again for more stills.", true, true,
         "Generate stills"},
        {ReviewSection::motion, ViewDownloadSection::clips, "Scan again for more clips.", true, false,
         "Generate clips"},
        {ReviewSection::lyrics, ViewDownloadSection::lyrics, "Re-transcribe lyrics from the vocal stem.",
         false, false, "Transcribe lyrics"},
        {ReviewSection::audio, ViewDownloadSection::audio, "Re-split vocals and instrumental.", false, false,
         "Split stems"},
        {ReviewSection::timeline, ViewDownloadSection::timeline, "Rebuild lyric and action groups.", true,
         false, "Analyze timeline"},
        {ReviewSection::batch, ViewDownloadSection::batch, "Add more 9:16 versions.", true, false,
         "Generate social verticals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.section)));
        EXPECT_EQ(viewDownloadSection(c.section), c.download);
        EXPECT_EQ(generateMoreHint(c.section, std::nullopt), c.hint);
        EXPECT_EQ(showsGenerateMore(c.section), c.generateMore);
        EXPECT_EQ(generateMoreWork(c.section).starter != TabStarter::none, c.generateMore);
        EXPECT_EQ(offersStillDownloadMenu(c.section), c.stillMenu);
        EXPECT_EQ(primaryActionTitle(c.section), c.primary);
    }
    // The lyrics hint depends on the transcript status; a complete transcript gives the same hint
    // as no status.
    EXPECT_EQ(generateMoreHint(ReviewSection::lyrics, TranscriptStatus::denied),
              "Speech is off — stills still work; captions will be empty.");
    EXPECT_EQ(generateMoreHint(ReviewSection::lyrics, TranscriptStatus::noAudio),
              "This file has no audio Quillmark can hear, so lyrics cannot be transcribed.");
    EXPECT_EQ(generateMoreHint(ReviewSection::lyrics, TranscriptStatus::complete),
              "Re-transcribe lyrics from the vocal stem.");

    // The exact jobs that the hero and batch generate-more actions and the lyrics primary action
    // start. Fields that are not set keep PackJob's defaults.
    PackJob hero;
    hero.picture = hero.refreshPicture = hero.markHeroes = hero.findMore = true;
    EXPECT_EQ(generateMoreWork(ReviewSection::hero), (TabWork{TabStarter::startPack, hero}));
    PackJob batch;
    batch.socialAdd = true;
    EXPECT_EQ(generateMoreWork(ReviewSection::batch), (TabWork{TabStarter::startPack, batch}));
    PackJob lyrics;
    lyrics.transcribe = lyrics.forceTranscribe = lyrics.timeline = true;
    EXPECT_EQ(primaryWork(ReviewSection::lyrics), (TabWork{TabStarter::startPack, lyrics}));

    // With no skippable step the title falls back to the stem split.
    EXPECT_EQ(skipStepTitle(std::nullopt), "Skip stem split");
    EXPECT_EQ(skipStepTitle(PackStepSkip::clips), "Skip clips");
}

TEST(PackPanelRules, ValuesFromTheModel) {
    QuillmarkProject project;
    project.phase = JobPhase::analyzing;
    project.progress = 0.4;
    PackPanelReading reading;
    reading.section = ReviewSection::social;
    reading.project = &project;
    reading.statusMessage = "Scoring stills";
    reading.skippableStep = PackStepSkip::scoring;

    // An analysing project at 0.4 makes the bar busy with the project's progress and the model's
    // status as detail. The skippable scoring step supplies both the Skip offer and its title.
    PackPanelBarValues values = packPanelBarValues(reading);
    EXPECT_TRUE(values.inputs.busy);
    EXPECT_DOUBLE_EQ(values.inputs.progress, 0.4);
    EXPECT_EQ(values.inputs.detail, "Scoring stills");
    EXPECT_TRUE(values.offersSkip);
    EXPECT_EQ(values.inputs.skipTitle, "Skip scoring");

    // A tab download while a stage is skippable: its progress, no skip.
    reading.download = {true, 0.7};
    // With a tab download running, the download's 0.7 replaces the job's progress and Skip is
    // withdrawn.
    values = packPanelBarValues(reading);
    EXPECT_FALSE(values.offersSkip);
    EXPECT_DOUBLE_EQ(values.inputs.progress, 0.7);
    EXPECT_TRUE(values.inputs.downloadBusy);

    // The clips list's notice stands in for the status line.
    reading.message = "Older clips need a new pass.";
    // A reading message takes precedence over the status message as the bar's detail.
    EXPECT_EQ(packPanelBarValues(reading).inputs.detail, "Older clips need a new pass.");

    // An exporting project is not analysing; no project is idle at 0.
    project.phase = JobPhase::exporting;
    // An exporting phase does not count as busy. Without a project the bar is idle at 0, and its
    // title is the section's hint.
    reading.download = {};
    EXPECT_FALSE(packPanelBarValues(reading).inputs.busy);
    reading.project = nullptr;
    reading.section = ReviewSection::lyrics;
    values = packPanelBarValues(reading);
    EXPECT_FALSE(values.inputs.busy);
    EXPECT_DOUBLE_EQ(values.inputs.progress, 0);
    EXPECT_EQ(values.inputs.title, "Re-transcribe lyrics from the vocal stem.");
}

TEST(PackPanelRules, EmptyStateActionAndStatusStrip) {
    // On moments the second argument decides between offering Choose Master… and the default
    // action. With the third argument true, the hero action gets the caption "Working", or the
    // status text when one is given.
    EXPECT_EQ(emptyStateAction(ReviewSection::moments, false, false, ""),
              (EmptyStateAction{"Choose Master…", true, true, std::nullopt}));
    EXPECT_EQ(emptyStateAction(ReviewSection::moments, true, false, ""), EmptyStateAction{});
    EXPECT_EQ(emptyStateAction(ReviewSection::hero, true, false, "Ready"),
              (EmptyStateAction{"Generate heroes", false, true, std::nullopt}));
    EXPECT_EQ(emptyStateAction(ReviewSection::hero, true, true, ""),
              (EmptyStateAction{"Generate heroes", false, false, "Working"}));
    EXPECT_EQ(emptyStateAction(ReviewSection::social, true, true, "Scoring stills").caption,
              "Scoring stills");

    QuillmarkProject failed;
    failed.phase = JobPhase::failed;
    failed.lastError = "The master could not be read.";
    // A failed project shows its lastError as the banner next to the default text. While a job
    // runs the spinner shows and the status text replaces the default; an empty error or a null
    // project gives no banner.
    EXPECT_EQ(statusStripLook(&failed, "", "Every scored still."),
              (StatusStripLook{false, "Every scored still.", "The master could not be read."}));
    QuillmarkProject exporting = failed;
    exporting.phase = JobPhase::exporting;
    EXPECT_EQ(statusStripLook(&exporting, "Writing", "Every scored still."),
              (StatusStripLook{true, "Writing", std::nullopt}))
        << "while a job runs the spinner shows and the banner waits";
    failed.lastError = "";
    EXPECT_EQ(statusStripLook(&failed, "", "d").errorBanner, std::nullopt);
    EXPECT_EQ(statusStripLook(nullptr, "", "d"), (StatusStripLook{false, "d", std::nullopt}));
}

// Fixture that starts a loaded harness whose appearance hook restyles the application through
// applyStudioAppearance. It adds an empty project, so a project exists for the tests that update
// or read the selected project.
class GenerateMoreBarTest : public test::AppearanceRestoringTest {
  protected:
    AppState& start() {
        AppServices services;
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        AppState& model = harness.startLoaded(services);
        model.addEmptyProject();
        return model;
    }
};

TEST_F(GenerateMoreBarTest, ButtonsAndMenuReachTheirActions) {
    AppState& model = start();
    // Records which callback fired, in order, so one comparison checks both the calls and their
    // order.
    std::vector<std::string> calls;
    GenerateMoreBarFields fields;
    fields.values = inputs(0.5, true, false);
    fields.onCancel = [&] { calls.push_back("cancel"); };
    fields.onSkip = [&] { calls.push_back("skip"); };
    fields.onDownload = [&] { calls.push_back("download"); };
    fields.onStillDownload = [&](const ViewDownloadQuality& quality) {
        calls.push_back(quality == ViewDownloadQuality::proof() ? "proof" : "other");
    };
    fields.action = [&] { calls.push_back("more"); };
    GenerateMoreBar bar(model, fields);
    // Showing the bar at a fixed width makes isVisible meaningful, since Qt reports hidden for
    // widgets that were never shown.
    bar.resize(900, bar.sizeHint().height());
    bar.show();

    EXPECT_TRUE(bar.cancelButton()->isVisible());
    EXPECT_EQ(bar.skipButton()->text(), "Skip scoring");
    EXPECT_FALSE(bar.generateMoreButton()->isEnabled());
    EXPECT_EQ(bar.generateMoreButton()->text(), "Working");
    EXPECT_TRUE(bar.progressStrip()->isVisible());
    EXPECT_EQ(bar.mainLine()->text(), "Scoring stills");
    EXPECT_TRUE(bar.secondLine()->isVisible());
    // Clicks on Cancel and Skip are recorded. Generate more is disabled while busy, so its click
    // records nothing.
    test::mouseClick(*bar.cancelButton());
    test::mouseClick(*bar.skipButton());
    test::mouseClick(*bar.generateMoreButton()); // disabled: nothing
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "skip"}));

    // Idle: no progress, no Cancel; the menu's first item follows the export options.
    fields.values = inputs(0.5, false, false);
    // Switches the same bar to idle without rebuilding it. The progress strip must be hidden and
    // no longer animating.
    bar.setFields(fields);
    EXPECT_FALSE(bar.progressStrip()->isVisible());
    EXPECT_FALSE(bar.progressStrip()->isAnimating());
    EXPECT_FALSE(bar.cancelButton()->isVisible());
    EXPECT_FALSE(bar.secondLine()->isVisible());
    test::mouseClick(*bar.generateMoreButton());
    ExportOptions options = model.exportOptions();
    options.stillUpscale = StillUpscale::lanczos;
    // The upscale choice is changed after the bar exists, so the menu's first title must reflect
    // options set later. Action 7 is "Export Proof Still" in the order checked above.
    model.setExportOptions(options);
    QMenu* menu = bar.stillDownloadMenu();
    ASSERT_EQ(menu->actions().size(), 9);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), model.exportOptions().upscaleButtonTitle());
    menu->actions()[7]->trigger();
    EXPECT_EQ(calls.back(), "proof");

    // A download on a still tab: the plain button reading "Working", unresponsive.
    fields.values = inputs(0.3, false, true);
    // A download in progress turns the still menu into a plain, disabled "Working" button. The
    // call log gained only "more" and "proof" since the busy phase.
    bar.setFields(fields);
    EXPECT_FALSE(bar.look().downloadIsMenu);
    EXPECT_EQ(bar.downloadButton()->text(), "Working");
    EXPECT_FALSE(bar.downloadButton()->isEnabled());
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "skip", "more", "proof"}));
}

TEST_F(GenerateMoreBarTest, PackPanelFollowsTheJobAndShowsTheInterruptedBanner) {
    AppState& model = start();
    // Builds a panel for the social tab over the empty project. It must show no banner, the social
    // hint and a disabled download.
    PackPanel panel(model, ReviewSection::social);
    panel.resize(900, panel.sizeHint().height());
    panel.show();
    EXPECT_FALSE(panel.bannerBox()->isVisible());
    EXPECT_EQ(panel.bar()->mainLine()->text(), "Scan again for more stills.");
    EXPECT_FALSE(panel.bar()->look().downloadEnabled) << "an empty project has nothing to download";

    // Analysing at 0.25 with a status and a skippable scoring step: the panel must pick up all
    // three without explicit event pumping.
    model.updateSelectedProject([](QuillmarkProject& project) {
        project.phase = JobPhase::analyzing;
        project.progress = 0.25;
    });
    model.setStatus("Scoring stills  12 / 48");
    model.packJob().setSkippableStep(PackStepSkip::scoring);
    EXPECT_EQ(panel.bar()->mainLine()->text(), "Scoring stills  12 / 48");
    EXPECT_EQ(panel.bar()->progressStrip()->kind(), BarProgress::bar);
    EXPECT_TRUE(panel.bar()->skipButton()->isVisible());
    // A later progress report for the selected project must move the strip's value.
    model.setProgress(0.6, *model.selectedProjectID());
    EXPECT_DOUBLE_EQ(panel.bar()->progressStrip()->value(), 0.6) << "the panel follows progress reports";

    // Cancel without a download stops the pack job.
    test::mouseClick(*panel.bar()->cancelButton());
    // A Cancel with no download in progress must stop the pack job, leaving the project out of the
    // analysing phase.
    test::runPendingEvents();
    EXPECT_NE(model.selectedProject()->phase, JobPhase::analyzing);
}

TEST_F(GenerateMoreBarTest, LooksIdleAndWorkingInBothAppearances) {
    AppState& model = start();
    GenerateMoreBarFields idle;
    idle.values = inputs(0, false, false);
    idle.onCancel = [] {};
    idle.onStillDownload = [](const ViewDownloadQuality&) {};
    GenerateMoreBarFields working = idle;
    // The working bar is 45 % done with a long status line; the idle bar has no progress.
    working.values = inputs(0.45, true, false, "Scoring stills  124 / 300  01:54 / 03:32");
    working.onSkip = [] {};
    GenerateMoreBar idleBar(model, idle);
    GenerateMoreBar workingBar(model, working);
    for (GenerateMoreBar* bar : {&idleBar, &workingBar}) {
        bar->resize(900, bar->sizeHint().height());
        bar->show();
    }
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage idleShot = idleBar.grab().toImage();
        const QImage workingShot = workingBar.grab().toImage();
        test::saveShot(idleShot, dark ? "generate-more-idle-dark.png" : "generate-more-idle-light.png");
        test::saveShot(workingShot,
                       dark ? "generate-more-working-dark.png" : "generate-more-working-light.png");
        // Samples six pixels down at mid-width on the idle bar, which must show the panel colour
        // in each appearance.
        EXPECT_TRUE(test::nearColor(idleShot.pixelColor(idleBar.width() / 2, 6),
                                    studioRoleColor(StudioRole::panel, dark)));
        // At 0.45 done, a point one fifth along the strip lies inside the filled part and must
        // show the accent colour. A point 4 pixels from the right end lies in the unfilled part
        // and must show the track colour.
        const QRect strip = workingBar.progressStrip()->geometry();
        EXPECT_TRUE(
            test::nearColor(workingShot.pixelColor(strip.left() + strip.width() / 5, strip.center().y()),
                            studioRoleColor(StudioRole::accent, dark)));
        EXPECT_TRUE(test::nearColor(workingShot.pixelColor(strip.right() - 4, strip.center().y()),
                                    studioRoleColor(StudioRole::track, dark)));
    }
}

TEST_F(GenerateMoreBarTest, StatusStripShowsTheJobOrItsError) {
    AppState& model = start();
    auto* wall = new QWidget;
    // The frame takes the wall widget and must become its parent, which the last assertion checks.
    StillsFrame frame(model, "Every scored still from this master.", wall);
    frame.resize(900, 600);
    frame.show();
    EXPECT_EQ(frame.statusText()->text(), "Every scored still from this master.");
    EXPECT_FALSE(frame.spinner()->isVisible());
    EXPECT_FALSE(frame.errorBox()->isVisible());

    // A failed project must show the error box with the project's message and no buttons.
    model.updateSelectedProject([](QuillmarkProject& project) {
        project.phase = JobPhase::failed;
        project.lastError = "The master could not be read.";
    });
    EXPECT_TRUE(frame.errorBox()->isVisible());
    EXPECT_EQ(frame.errorBanner()->message(), "The master could not be read.");
    EXPECT_TRUE(frame.errorBanner()->buttons().empty()) << "the strip's banner offers no continue";

    // Once a job runs, the banner must hide while the spinner and the new status take the strip.
    model.updateSelectedProject([](QuillmarkProject& project) { project.phase = JobPhase::exporting; });
    model.setStatus("Writing the pack");
    EXPECT_FALSE(frame.errorBox()->isVisible()) << "the banner waits while a job runs";
    EXPECT_TRUE(frame.spinner()->isVisible());
    EXPECT_EQ(frame.statusText()->text(), "Writing the pack");
    EXPECT_EQ(wall->parentWidget(), &frame);
}

TEST_F(GenerateMoreBarTest, StillsTabStacksStripWallAndPanel) {
    AppState& model = start();
    ReviewSelection selection(model);
    // makeStillsTab must return a StillsFrame that wraps a StillsWall and a PackPanel, with the
    // hero tab's description as its status text.
    std::unique_ptr<QWidget> tab(makeStillsTab(model, selection, ReviewSection::hero));
    tab->resize(1000, 700);
    tab->show();
    auto* frame = qobject_cast<StillsFrame*>(tab.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->statusText()->text(),
              "Every scored still — stars mark the hero picks. Below-quality frames stay on the wall.");
    auto* wall = tab->findChild<StillsWall*>();
    auto* panel = tab->findChild<PackPanel*>();
    ASSERT_TRUE(wall && panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->bar()->mainLine()->text(), "Scan again for more hero stills.");
    // Compares positions mapped into the tab, so the panel must lie below the wall's empty state.
    EXPECT_GT(panel->mapTo(tab.get(), QPoint(0, 0)).y(),
              wall->emptyState()->mapTo(tab.get(), QPoint(0, 0)).y())
        << "the panel sits at the wall's foot";

    // The no-master state for the batch tab must offer Choose Master… and still include a
    // PackPanel.
    std::unique_ptr<QWidget> noMaster(makeNoMasterState(model, ReviewSection::batch, "rectangle.stack"));
    auto* empty = noMaster->findChild<SectionEmptyState*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->message(), "Drop a master first.");
    ASSERT_NE(empty->button(), nullptr);
    EXPECT_EQ(empty->button()->text(), "Choose Master…");
    EXPECT_NE(noMaster->findChild<PackPanel*>(), nullptr);
}

} // namespace
} // namespace quillmark
