/*
 * Draws the main window and the new-project, export and share sheets offscreen in light and dark
 * appearance. It saves the pictures under ./shots, and in $QM_SHOT_DIR when set, and checks sample
 * pixels against StudioPalette colours. Appearance changes go through the model, with events
 * drained before each grab so the widgets have the new palette. Projects with covers use a still
 * that ffmpeg renders from one frame of a lavfi test source, so those tests are skipped without
 * ffmpeg. Sheets are separate windows, so whole-window pictures are composed by painting the
 * sheet's grab at its position.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <gtest/gtest.h>

#include "support/MediaFixtures.h"
#include "ui/kit/StudioPalette.h"
#include "ui/review/SectionControl.h"
#include "ui/sheets/ExportFolderCard.h"
#include "ui/sheets/ExportSheet.h"
#include "ui/sheets/NewProjectSheet.h"
#include "ui/sheets/ShareSheet.h"
#include "ui/shell/ContentViewDropHighlight.h"
#include "ui/shell/ContentViewFixture.h"
#include "ui/shell/ContentViewSheets.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Draws the window and the new-project sheet offscreen in both appearances,
// checks the colours a studio sees first, and keeps the pictures under the
// build folder (and in $QM_SHOT_DIR when set) to look at.
class ContentViewLookTest : public test::ContentViewTest {
  protected:
    // Drains events, grabs the widget, saves it under every shot folder and returns the picture
    // for pixel checks.
    QImage shot(QWidget& view, const std::string& name) {
        test::runPendingEvents();
        const QImage picture = view.grab().toImage();
        std::vector<fs::path> folders{fs::current_path() / "shots"};
        if (const char* folder = std::getenv("QM_SHOT_DIR"))
            folders.emplace_back(folder);
        for (const fs::path& folder : folders) {
            fs::create_directories(folder);
            picture.save(QString::fromStdString((folder / (name + ".png")).string()));
        }
        return picture;
    }

    void setAppearance(bool dark) {
        model().setAppearance(dark ? QuillmarkAppearance::dark : QuillmarkAppearance::light);
        test::runPendingEvents();
    }

    // A project whose one still is a 480-px picture ffmpeg cuts from `source`.
    QuillmarkProject coveredProject(const std::string& artist, const std::string& song,
                                    const std::string& source, bool master) {
        QuillmarkProject project = test::namedProject(artist);
        fs::create_directories(temp.home() / "covers");
        project.song = song;
        // ffmpeg renders one 480x270 frame of the named test source as a JPEG, named after the
        // artist.
        const fs::path cover =
            test::makeMedia(temp.home() / "covers", artist + ".jpg",
                            {"-f", "lavfi", "-i", source + "=size=480x270", "-frames:v", "1"});
        CandidateFrame still;
        still.thumbnailPath = cover.string();
        // The still is marked selected; only the first project in each set gets a master through
        // withMaster.
        still.isSelected = true;
        project.frames = {still};
        return master ? withMaster(project) : project;
    }
};

TEST_F(ContentViewLookTest, TheWindowEmptyAndWithThreeProjectsInBothAppearances) {
    QM_REQUIRE_FFMPEG();
    open();
    window->resize(1480, 920);
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        const std::string look = dark ? "dark" : "light";
        const QImage empty = shot(*window, "window-empty-" + look);
        // The grab is in device pixels, so its size is the window size times the pixel ratio.
        ASSERT_EQ(empty.size(), window->size() * empty.devicePixelRatio());
        // Sample points: x 10 is in the sidebar, (400, 800) is in the stage, and x == sidebarWidth
        // is the rule between them, which differs from the panel colour.
        EXPECT_EQ(empty.pixelColor(10, 600).rgb(), StudioPalette::panel().rgb()) << "the sidebar";
        EXPECT_EQ(empty.pixelColor(400, 800).rgb(), StudioPalette::pictureBackground().rgb()) << "the stage";
        EXPECT_NE(empty.pixelColor(ContentView::sidebarWidth, 600).rgb(), StudioPalette::panel().rgb())
            << "the rule";
    }

    // The window and then the model are torn down, in the fixture's teardown order, before
    // reopening with three projects.
    window.reset();
    harness.model.reset();
    open({coveredProject("Nova Lights", "Night Drive", "mandelbrot", true),
          coveredProject("Ada & Sam", "Lakeside", "gradients", false),
          coveredProject("The Relays", "Static", "cellauto", false)});
    window->resize(1480, 920);
    // The selected project's frames are cleared, yet the section control still exists.
    model().updateSelectedProject([](QuillmarkProject& project) { project.frames.clear(); });
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        const std::string look = dark ? "dark" : "light";
        const QImage full = shot(*window, "window-three-projects-" + look);
        ASSERT_NE(content().sectionControl(), nullptr);
        EXPECT_EQ(full.pixelColor(10, 880).rgb(), StudioPalette::panel().rgb());

        // The drop highlight is shown over the whole content to capture the drag look; its outline
        // changes the top-left pixel.
        content().dropHighlight()->setGeometry(content().rect());
        content().dropHighlight()->show();
        const QImage dragging = shot(*window, "window-dragging-" + look);
        content().dropHighlight()->hide();
        EXPECT_NE(dragging.pixelColor(0, 0).rgb(), full.pixelColor(0, 0).rgb()) << "the accent outline";
    }
}

TEST_F(ContentViewLookTest, TheNewProjectSheetInBothAppearances) {
    open({test::namedProject("Sheet")});
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        NewProjectSheet sheet(model());
        sheet.show();
        const QImage picture = shot(sheet, std::string("new-project-sheet-") + (dark ? "dark" : "light"));
        // The sheet is 560 logical pixels wide, scaled by the pixel ratio in the grab.
        EXPECT_EQ(picture.width(), 560 * picture.devicePixelRatio());
        EXPECT_EQ(picture.pixelColor(4, 4).rgb(), StudioPalette::canvas().rgb());
    }
}

TEST_F(ContentViewLookTest, TheWholeWindowWithTheNewProjectSheetOpenInBothAppearances) {
    QM_REQUIRE_FFMPEG();
    open({coveredProject("Nova Lights", "Night Drive", "mandelbrot", true),
          coveredProject("Ada & Sam", "Lakeside", "gradients", false),
          coveredProject("The Relays", "Static", "cellauto", false),
          coveredProject("Mira Sol", "", "testsrc2", false)});
    window->resize(1480, 920);
    SheetState sheets = model().sheets();
    sheets.isShowingNewProject = true;
    model().setSheets(sheets);
    // Setting the flag makes the content's sheet controller create and show the dialog.
    QDialog* sheet = content().sheets().current();
    ASSERT_NE(sheet, nullptr);
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        const std::string look = dark ? "dark" : "light";
        // The window behind the sheet is shaded, so nothing there reads as
        // part of the sheet.
        const QImage shaded = shot(*window, "window-behind-sheet-" + look);
        // Sample taken in the sidebar: the shading must make it darker than the panel colour.
        const QColor sidebar = shaded.pixelColor(10, 880);
        EXPECT_NE(sidebar.rgb(), StudioPalette::panel().rgb());
        EXPECT_LT(sidebar.lightness(), StudioPalette::panel().lightness());

        // The sheet is its own window, without the desktop's title bar,
        // centred over the top of the studio window.
        const QPoint at = window->mapFromGlobal(sheet->pos());
        // Centred horizontally, 48 px below the window's top: with a 1480 px window and a 560 px
        // sheet, x is 460.
        EXPECT_EQ(at, QPoint((window->width() - sheet->width()) / 2, 48));
        const QImage sheetPicture = sheet->grab().toImage();
        // The sheet stayed open through the switch: its fields follow too.
        auto* name = sheet->findChild<QLineEdit*>();
        ASSERT_NE(name, nullptr);
        const QImage field = name->grab().toImage();
        // A point 12 px in from the field's right edge at mid-height shows the card colour in both
        // appearances.
        EXPECT_EQ(field.pixelColor(field.width() - 12, field.height() / 2).rgb(),
                  StudioPalette::card().rgb());
        EXPECT_EQ(sheetPicture.pixelColor(4, 4).rgb(), StudioPalette::canvas().rgb());
        // The leftmost column at mid-height is the sheet's edge, not canvas.
        EXPECT_NE(sheetPicture.pixelColor(0, sheetPicture.height() / 2).rgb(), StudioPalette::canvas().rgb())
            << "the sheet draws its own edge";

        QImage composed = shaded;
        // The window's grab does not include the sheet's separate window, so the sheet's picture
        // is painted at its mapped position.
        QPainter(&composed).drawImage(QRect(at, sheet->size()), sheetPicture);
        std::vector<fs::path> folders{fs::current_path() / "shots"};
        if (const char* folder = std::getenv("QM_SHOT_DIR"))
            folders.emplace_back(folder);
        for (const fs::path& folder : folders)
            composed.save(
                QString::fromStdString((folder / ("window-new-project-sheet-" + look + ".png")).string()));
    }
    // The sheet is closed through the model before teardown.
    sheets.isShowingNewProject = false;
    model().setSheets(sheets);
    test::runPendingEvents();
}

TEST_F(ContentViewLookTest, TheDeliverySheetsOverTheWindowInBothAppearances) {
    QM_REQUIRE_FFMPEG();
    QuillmarkProject nova = coveredProject("Nova Lights", "Night Drive", "mandelbrot", true);
    nova.sourceWidth = 1920;
    nova.sourceHeight = 1080;
    nova.lastExportFolderPath = (temp.home() / "Exports" / "Nova Lights").string();
    open({nova, coveredProject("Ada & Sam", "Lakeside", "gradients", false)});
    window->resize(1480, 920);
    // Replaces the sheet state with one holding only `flag`, or no flag for null. It waits until a
    // sheet exists exactly when a flag was given and returns the current sheet, or null.
    const auto showOnly = [&](bool SheetState::*flag) {
        SheetState sheets;
        if (flag != nullptr)
            sheets.*flag = true;
        model().setSheets(sheets);
        test::runEventsUntil([&] { return (content().sheets().current() != nullptr) == (flag != nullptr); });
        return content().sheets().current();
    };
    for (const bool dark : {false, true}) {
        setAppearance(dark);
        const std::string look = dark ? "dark" : "light";
        for (const auto& [name, flag] : {std::pair{"export", &SheetState::isShowingExport},
                                         std::pair{"share", &SheetState::isShowingShare}}) {
            QDialog* sheet = showOnly(flag);
            ASSERT_NE(sheet, nullptr);
            test::runPendingEvents();
            const QImage picture = shot(*sheet, std::string(name) + "-sheet-" + look);
            EXPECT_EQ(picture.pixelColor(4, 4).rgb(), StudioPalette::canvas().rgb());
            if (auto* exportSheet = qobject_cast<ExportSheet*>(sheet)) {
                ExportFolderCard* card = exportSheet->folderCard();
                // A point 6 px inside the folder card's bottom-right corner, mapped into sheet
                // coordinates to index the sheet picture.
                const QPoint inside = card->mapTo(sheet, QPoint(card->width() - 6, card->height() - 6));
                EXPECT_EQ(picture.pixelColor(inside).rgb(), StudioPalette::card().rgb()) << "the folder card";
            }
            QImage composed = window->grab().toImage();
            QPainter(&composed).drawImage(QRect(window->mapFromGlobal(sheet->pos()), sheet->size()), picture);
            std::vector<fs::path> folders{fs::current_path() / "shots"};
            if (const char* folder = std::getenv("QM_SHOT_DIR"))
                folders.emplace_back(folder);
            for (const fs::path& folder : folders)
                composed.save(QString::fromStdString(
                    (folder / ("window-" + std::string(name) + "-sheet-" + look + ".png")).string()));
            // On an X server the desktop itself is kept too: the sheet where
            // the server placed it, over the shaded window.
            if (QGuiApplication::platformName() == "xcb" && window->screen() != nullptr) {
                test::runEventsFor(std::chrono::milliseconds(300));
                const QImage screen = window->screen()->grabWindow(0).toImage();
                for (const fs::path& folder : folders)
                    screen.save(QString::fromStdString(
                        (folder / ("screen-" + std::string(name) + "-sheet-" + look + ".png")).string()));
            }
        }
        // All sheets are closed before the next appearance, so the export sheet starts again from
        // scratch.
        showOnly(nullptr);
    }
}

} // namespace
} // namespace quillmark
