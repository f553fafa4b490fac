// The studio toolbar on the real model: without a project, the title edit
// (one setter call per keystroke, as typed, focus and cursor kept while the
// model echoes), a dropped ffmpeg master turning on Run pack, a running job
// with its card and Cancel, the menus as QMenu actions reaching the model
// and the file manager, and the bar recoloured in light and dark
// ("shots/toolbar-idle-*.png", "shots/toolbar-running-*.png", "shots/toolbar-ready-*.png").

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include "ToolbarTestSupport.h"
#include "app/pack/PackJobController.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/MediaFixtures.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/AppearanceToggle.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioToolbarRoleText.h"
#include "ui/kit/ToolbarSelectLabel.h"
#include "ui/shell/JobProgressCard.h"
#include "ui/shell/ShellParts.h"
#include "ui/shell/StudioToolbar.h"
#include "ui/shell/StudioToolbarMenus.h"
#include "ui/shell/StudioToolbarTitle.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> buttonTitles(const StudioToolbar& toolbar) {
    std::vector<std::string> titles;
    for (const StudioPlainButton* button : toolbar.jobButtonWidgets())
        titles.push_back(button->text().toStdString());
    return titles;
}

// The menu's entries as "section: title", with "(off)" for a disabled one.
std::vector<std::string> entries(const ToolbarMenuButton& button) {
    std::vector<std::string> out;
    QString section;
    for (const QAction* action : button.menu()->actions()) {
        if (action->isSeparator()) {
            section = action->text();
            continue;
        }
        out.push_back(
            (section + ": " + action->text() + (action->isEnabled() ? "" : " (off)")).toStdString());
    }
    return out;
}

QAction* action(const ToolbarMenuButton& button, const QString& title) {
    for (QAction* candidate : button.menu()->actions())
        if (candidate->text() == title)
            return candidate;
    ADD_FAILURE() << "no menu entry " << title.toStdString();
    return nullptr;
}

class ToolbarViewTest : public test::AppearanceRestoringTest {
  protected:
    AppState& start() {
        AppServices services;
        services.seams.revealer = &revealer;
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        return harness.startLoaded(services);
    }
    // The toolbar in a window over a progress card, as the main column holds them.
    StudioToolbar& mount(AppState& model) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        toolbar = static_cast<StudioToolbar*>(makeStudioToolbar(model, &window));
        column->addWidget(toolbar);
        card = new AnalyzingProgressCard(model, &window);
        column->addWidget(card, 0, Qt::AlignHCenter);
        column->addStretch();
        window.resize(1240, 300);
        EXPECT_TRUE(test::showActive(window));
        return *toolbar;
    }
    void shoot(const std::string& name) {
        for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
            harness.model->setAppearance(appearance);
            test::runPendingEvents();
            const bool dark = appearance == QuillmarkAppearance::dark;
            const QImage picture = toolbar->grab().toImage();
            test::saveShot(picture, name + (dark ? "-dark.png" : "-light.png"));
            EXPECT_TRUE(test::nearColor(picture.pixelColor(3, 3), studioRoleColor(StudioRole::panel, dark)))
                << name << (dark ? " dark" : " light");
        }
    }

    RecordingRevealer revealer;
    QWidget window;
    StudioToolbar* toolbar = nullptr;
    AnalyzingProgressCard* card = nullptr;
};

TEST_F(ToolbarViewTest, WithoutAProjectOnlyTheTitleAndTheToggleShow) {
    AppState& model = start();
    StudioToolbar& bar = mount(model);
    EXPECT_TRUE(bar.noProjectLabel()->isVisible());
    EXPECT_EQ(bar.noProjectLabel()->text(), "No project");
    EXPECT_EQ(bar.noProjectLabel()->role(), StudioRole::muted);
    EXPECT_EQ(bar.noProjectLabel()->font().family(), "DejaVu Serif");
    EXPECT_FALSE(bar.controls()->isVisible());
    EXPECT_FALSE(bar.title()->isVisible());
    ASSERT_TRUE(bar.appearanceToggle()->isVisible());

    const QuillmarkAppearance before = model.appearance();
    test::mouseClick(*bar.appearanceToggle());
    EXPECT_NE(model.appearance(), before);

    model.addEmptyProject();
    EXPECT_FALSE(bar.noProjectLabel()->isVisible());
    EXPECT_TRUE(bar.controls()->isVisible());
    EXPECT_EQ(bar.title()->artistLine()->text(), "Untitled");
    EXPECT_EQ(bar.title()->artistLine()->role(), StudioRole::muted);
    EXPECT_EQ(bar.title()->songLine()->text(), "Campaign");
    EXPECT_TRUE(buttonTitles(bar).empty()); // no master: no job buttons
}

TEST_F(ToolbarViewTest, TheTitleEditWritesEachKeystrokeAsTypedAndKeepsTheCursor) {
    AppState& model = start();
    model.addEmptyProject();
    StudioToolbar& bar = mount(model);
    ToolbarTitleEditor& title = *bar.title();
    int setterCalls = 0;
    QObject::connect(&model, &AppState::projectChanged, [&] { ++setterCalls; });

    test::mouseClick(*title.block());
    ASSERT_TRUE(title.isEditing());
    QLineEdit& artist = *title.artistField();
    ASSERT_TRUE(artist.hasFocus());
    EXPECT_NE(artist.font().family(), "DejaVu Serif"); // the placeholder's design
    EXPECT_EQ(artist.placeholderText(), "Untitled");

    test::typeText(artist, "Ab ");
    EXPECT_EQ(setterCalls, 3);
    EXPECT_EQ(model.selectedProject()->artist, "Ab "); // stored untrimmed
    EXPECT_EQ(artist.font().family(), "DejaVu Serif");
    EXPECT_TRUE(artist.hasFocus());
    EXPECT_EQ(artist.cursorPosition(), 3);

    // Typing in the middle: the echo of the model leaves the cursor where it is.
    artist.setCursorPosition(1);
    test::typeText(artist, "x");
    EXPECT_EQ(model.selectedProject()->artist, "Axb ");
    EXPECT_EQ(artist.text(), "Axb ");
    EXPECT_EQ(artist.cursorPosition(), 2);
    // A change from elsewhere never rewrites the field being typed in.
    model.packJob().setSong("Tide");
    model.packJob().setArtist("Axb");
    EXPECT_EQ(artist.text(), "Axb ");
    EXPECT_EQ(artist.cursorPosition(), 2);

    test::pressKey(artist, Qt::Key_Return, "\r");
    EXPECT_FALSE(title.isEditing());
    EXPECT_FALSE(artist.hasFocus());
    EXPECT_EQ(title.artistLine()->text(), "Axb");
    EXPECT_EQ(title.artistLine()->role(), StudioRole::ink);
    EXPECT_EQ(title.songLine()->text(), "Tide");

    // The pencil opens the fields with the stored text; another project closes them.
    test::mouseClick(*title.pencil());
    ASSERT_TRUE(title.isEditing());
    EXPECT_EQ(title.songField()->text(), "Tide");
    title.songField()->setFocus();
    test::typeText(*title.songField(), " ");
    EXPECT_EQ(model.selectedProject()->song, "Tide ");
    model.addEmptyProject();
    EXPECT_FALSE(title.isEditing());
    EXPECT_EQ(title.songLine()->text(), "Campaign");
}

TEST_F(ToolbarViewTest, ADroppedMasterTurnsOnRunPackAndAJobShowsItsCardAndCancel) {
    QM_REQUIRE_FFMPEG();
    fs::create_directories(temp.home() / "Media");
    const fs::path master = test::makeMedia(temp.home() / "Media", "Nova - Tide.mp4",
                                            {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=4",
                                             "-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-c:v",
                                             "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    ASSERT_FALSE(master.empty());
    AppState& model = start();
    model.addEmptyProject();
    StudioToolbar& bar = mount(model);
    model.packJob().setArtist("Nova");
    model.packJob().setSong("Tide");

    model.handleDrop({master});
    EXPECT_EQ(buttonTitles(bar), std::vector<std::string>{"Run pack"});
    EXPECT_EQ(bar.sourceMenu()->label()->value(), "Nova - Tide.mp4");
    EXPECT_EQ(entries(*bar.sourceMenu()).back(), "Open: Reveal Song");
    EXPECT_TRUE(action(*bar.filesMenu(), "Reveal Master")->isEnabled());
    EXPECT_FALSE(action(*bar.filesMenu(), "Export the pack\u2026")->isEnabled());
    shoot("toolbar-idle");

    // Reveal Master reaches the file manager with the master.
    action(*bar.filesMenu(), "Reveal Master")->trigger();
    ASSERT_FALSE(revealer.windows.empty());
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{master});

    // "Generate stills": the card and Cancel while it runs.
    action(*bar.jobsMenu(), "Generate stills")->trigger();
    ASSERT_EQ(model.selectedProject()->phase, JobPhase::analyzing);
    EXPECT_EQ(buttonTitles(bar).back(), "Cancel");
    EXPECT_EQ(bar.jobsMenu()->label()->value(), "Working");
    EXPECT_TRUE(card->isVisible());
    shoot("toolbar-running");
    ASSERT_TRUE(test::runEventsUntil([&] { return model.selectedProject()->phase != JobPhase::analyzing; },
                                     std::chrono::seconds(120)));
    ASSERT_FALSE(model.selectedProject()->frames.empty()) << model.statusMessage();
    EXPECT_EQ(buttonTitles(bar), (std::vector<std::string>{"Run pack", "Export Pack"}));
    // Export Pack is drawn above its neighbours: the last of its parent's children.
    EXPECT_EQ(bar.jobButtonWidgets().back()->parent()->children().back(), bar.jobButtonWidgets().back());
    EXPECT_TRUE(action(*bar.filesMenu(), "Export the pack\u2026")->isEnabled());
    EXPECT_EQ(bar.filesMenu()->label()->value(), "Stills ready");
    EXPECT_FALSE(card->isVisible());
    shoot("toolbar-ready");

    // Run pack starts a job; Cancel stops it.
    test::mouseClick(*bar.jobButtonWidgets().front());
    ASSERT_EQ(model.selectedProject()->phase, JobPhase::analyzing);
    test::mouseClick(*bar.jobButtonWidgets().back());
    EXPECT_NE(model.selectedProject()->phase, JobPhase::analyzing);
    EXPECT_EQ(model.statusMessage(), AppState::interruptedMessage);
    test::runPendingEvents();
    EXPECT_EQ(buttonTitles(bar).front(), "Run pack");
}

TEST_F(ToolbarViewTest, MenuEntriesReachTheModel) {
    AppState& model = start();
    model.addEmptyProject();
    StudioToolbar& bar = mount(model);
    EXPECT_EQ(entries(*bar.sourceMenu()),
              (std::vector<std::string>{"Load: Choose Master\u2026", "Load: Choose Song\u2026",
                                        "Load: New projects from videos\u2026",
                                        "Load: Add clips to this project\u2026", "Open: Reveal Master (off)",
                                        "Open: Reveal Song (off)"}));
    EXPECT_EQ(bar.sourceMenu()->accessibleName(), "Source, Choose Master");
    EXPECT_EQ(bar.sourceMenu()->toolTip(), "Load the video this pack is cut from.");

    // The export and share sheets open on their flags.
    action(*bar.filesMenu(), "Share pack\u2026")->trigger();
    EXPECT_TRUE(model.sheets().isShowingShare);
    // A panel the user dismisses leaves the project as it was.
    action(*bar.sourceMenu(), "Choose Master\u2026")->trigger();
    test::runPendingEvents();
    EXPECT_FALSE(harness.dialogs.openRequests.empty());
    EXPECT_FALSE(model.selectedProject()->sourceBookmark);
    // A job without a master refuses in the status line, not in the toolbar.
    action(*bar.jobsMenu(), "Transcribe lyrics")->trigger();
    EXPECT_FALSE(model.statusMessage().empty());
    EXPECT_NE(model.selectedProject()->phase, JobPhase::analyzing);
}

TEST_F(ToolbarViewTest, OnlyTheSelectedProjectsOwnChangesRefreshTheBar) {
    AppState& model = start();
    model.addEmptyProject();
    model.addEmptyProject(); // first in the list, and selected
    StudioToolbar& bar = mount(model);
    const Uuid selected = *model.selectedProjectID();
    const Uuid other = model.projects()[1].id;
    ASSERT_NE(selected, other);
    const int before = bar.refreshCount();

    // A running job's progress ticks, and edits of another project.
    for (double fraction : {0.2, 0.4, 0.6})
        model.setProgress(fraction, selected);
    model.setProgress(0.5, other);
    model.updateProject(
        other, [](QuillmarkProject& project) { project.song = "Elsewhere"; }, ProjectSave::now);
    EXPECT_EQ(bar.refreshCount(), before);

    model.updateProject(
        selected, [](QuillmarkProject& project) { project.song = "Take 2"; }, ProjectSave::now);
    EXPECT_EQ(bar.refreshCount(), before + 1);
    EXPECT_EQ(bar.title()->songLine()->text(), "Take 2");
}

} // namespace
} // namespace quillmark
