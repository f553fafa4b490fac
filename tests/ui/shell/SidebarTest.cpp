// The project sidebar on the real model: choosing rows, the rows' context
// menus, row changes that follow the project list without a reset, and the
// colours of both appearances, with screenshots of three covered projects.

#include <algorithm>
#include <cstdlib>

#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include "platform/system/grants/Bookmarks.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/shell/SidebarFixture.h"

namespace quillmark {
namespace {

using test::SidebarTest;

// With no projects there is no selection, but both buttons at the top are still shown and still
// work.
TEST_F(SidebarTest, AnEmptyLibraryShowsTheFrameAndAnEmptyList) {
    AppState& model = start({});
    EXPECT_EQ(rows().rowCount(), 0);
    EXPECT_FALSE(model.selectedProjectID());
    EXPECT_TRUE(sidebar->newProjectButton().isVisible());
    EXPECT_TRUE(sidebar->fromVideosButton().isVisible());

    sidebar->newProjectButton().click();
    EXPECT_TRUE(model.sheets().isShowingNewProject);
}

TEST_F(SidebarTest, AClickSelectsTheRowAndShowsTheGoldBar) {
    AppState& model =
        start({test::namedProject("First"), test::namedProject("Second"), test::namedProject("Third")});
    const Uuid second = model.projects()[1].id;
    ASSERT_EQ(model.selectedProjectID(), model.projects()[0].id);

    // Samples a pixel just inside the row's left edge, at half its height, where the selection bar
    // is drawn; before the click it shows the panel colour.
    const QPoint barOfSecond = rowRect(1).topLeft() + QPoint(10 + 1, rowRect(1).height() / 2);
    QImage before = sidebar->grab().toImage();
    EXPECT_TRUE(test::near(before.pixelColor(barOfSecond), StudioPalette::panel()));

    // Clicks on the viewport itself, in viewport coordinates, because that widget receives the
    // mouse events; rowRect is only for reading the sidebar's grab.
    test::clickAt(*list().viewport(), list().visualRect(rows().index(1)).center());
    EXPECT_EQ(model.selectedProjectID(), second);
    EXPECT_TRUE(rows().row(1).selected);
    EXPECT_FALSE(rows().row(0).selected);

    const QImage after = sidebar->grab().toImage();
    EXPECT_TRUE(test::near(after.pixelColor(barOfSecond), StudioPalette::gold()));
    // The selected row sits on the card fill; the one before it is back on the panel.
    const QPoint fillOfSecond =
        rowRect(1).topLeft() + QPoint(rowRect(1).width() - 16, rowRect(1).height() / 2);
    EXPECT_TRUE(test::near(after.pixelColor(fillOfSecond), StudioPalette::card()));
    const QPoint barOfFirst = rowRect(0).topLeft() + QPoint(10 + 1, rowRect(0).height() / 2);
    EXPECT_TRUE(test::near(after.pixelColor(barOfFirst), StudioPalette::panel()));

    // And the other way: a selection made elsewhere moves the list's.
    model.setSelectedProjectID(model.projects()[2].id);
    // QList::value gives an invalid index (row -1) when nothing is selected, so an empty selection
    // fails the check instead of reading past the end.
    EXPECT_EQ(list().selectionModel()->selectedIndexes().value(0).row(), 2);
    EXPECT_TRUE(rows().row(2).selected);
}

TEST_F(SidebarTest, FilesDraggedOverTheSidebarShowTheHighlightAndReachTheDropIntake) {
    AppState& model = start({test::namedProject("First")});
    // A text file is not a song or video, so the drop intake rejects it and reports this through
    // the status message.
    const std::filesystem::path notes = test::writeTextFile(temp.home() / "notes.txt", "not a video");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(notes.string()))});
    const QPoint at(100, 300);

    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar.get(), &enter);
    // The enter must be accepted, or the sidebar would not be a target for the drop that follows.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(sidebar->isDropTargeted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(sidebar.get(), &leave);
    EXPECT_FALSE(sidebar->isDropTargeted());

    // A drop is preceded by an enter again, as in a real drag, and the drop then clears the
    // highlight.
    QApplication::sendEvent(sidebar.get(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar.get(), &drop);
    EXPECT_FALSE(sidebar->isDropTargeted());
    // The status message is set after the drop returns, so the test waits for it rather than
    // reading it at once.
    EXPECT_TRUE(test::runEventsUntil([&] { return !model.statusMessage().empty(); }));
    EXPECT_EQ(model.statusMessage(), "notes.txt isn\u2019t a song or video Quillmark can open.");
}

// Separators become "—" so a divider shows up as an entry when menus are compared.
std::vector<std::string> actionTitles(QMenu& menu) {
    std::vector<std::string> titles;
    for (QAction* action : menu.actions())
        titles.push_back(action->isSeparator() ? "—" : action->text().toStdString());
    return titles;
}

TEST_F(SidebarTest, MenuEntriesThatActOnTheSelectionSelectTheirProjectFirst) {
    const std::filesystem::path clip = test::writeTextFile(temp.home() / "clips" / "Drone.mp4", "clip");
    QuillmarkProject withClip = test::namedProject("With clip");
    withClip.extraClipNames = {"Drone.mp4"};
    withClip.extraClipBookmarks = {makeBookmark(clip)};
    // Row 0 stays selected, so each trigger below shows whether an entry moves the selection to
    // row 1 or not.
    AppState& model = start({test::namedProject("Selected"), withClip, test::namedProject("Third"),
                             test::namedProject("Fourth")});
    const Uuid first = model.projects()[0].id;

    // The test owns the returned menu, and the menu outlives the triggers below.
    std::unique_ptr<QMenu> menu(list().menuForRow(1));
    EXPECT_EQ(actionTitles(*menu),
              (std::vector<std::string>{"Reveal Master", "Reveal Song", "Reveal Stills Folder",
                                        "Choose Project Cache\u2026", "Reveal Cache", "Reveal Vocals",
                                        "Reveal Instrumental", "Reveal Clip \u201CDrone.mp4\u201D",
                                        "Reveal Export Folder", "—", "Delete"}));

    // Entry 2 acts on the row's project and leaves the selection alone.
    menu->actions()[1]->trigger();
    EXPECT_EQ(model.selectedProjectID(), first);
    // The project has no song file, so the reveal reports why in the status message instead of
    // opening a window.
    EXPECT_EQ(model.statusMessage(), "No song file on disk yet.");

    // Entry 8 selects the row's project, then reveals its clip.
    menu->actions()[7]->trigger();
    EXPECT_EQ(model.selectedProjectID(), model.projects()[1].id);
    // The clip's bookmark resolves to the file written above, and exactly one reveal window
    // holding that path is recorded.
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows[0], std::vector<std::filesystem::path>{clip});

    // Entry 4 selects first, then asks for the folder (the panel is dismissed).
    std::unique_ptr<QMenu> third(list().menuForRow(2));
    third->actions()[3]->trigger();
    EXPECT_EQ(model.selectedProjectID(), model.projects()[2].id);
    test::runPendingEvents();
    // The folder request is counted only after pending events run, because the panel is dismissed
    // first.
    EXPECT_EQ(harness.dialogs.openRequests.size(), 1u);

    // Entry 11 selects the row's project and deletes that one, not the one
    // selected before.
    const Uuid fourth = model.projects()[3].id;
    std::unique_ptr<QMenu> last(list().menuForRow(3));
    last->actions().back()->trigger();
    EXPECT_FALSE(model.project(fourth));
    EXPECT_EQ(model.projects().size(), 3u);
    EXPECT_EQ(rows().rowCount(), 3);
    // After the fourth project is deleted, the first project is selected and shown selected, even
    // though the third was selected before.
    EXPECT_EQ(model.selectedProjectID(), model.projects()[0].id);
    EXPECT_TRUE(rows().row(0).selected);
}

TEST_F(SidebarTest, RevealExportFolderShowsTheRowsPackFolderOrSaysWhyNot) {
    const std::filesystem::path pack = temp.home() / "exports" / "Nova Lane Pack";
    const std::filesystem::path granted = temp.home() / "exports" / "Granted";
    std::filesystem::create_directories(pack);
    std::filesystem::create_directories(granted);
    QuillmarkProject exported = test::namedProject("Exported");
    exported.lastExportFolderPath = pack.string();
    QuillmarkProject moved = test::namedProject("Moved");
    moved.lastExportFolderPath = (temp.home() / "exports" / "Gone").string();
    QuillmarkProject viaGrant = test::namedProject("Granted");
    // A project with no export folder path but its own output grant; the grant is what the reveal
    // should open.
    viaGrant.outputBookmark = makeBookmark(granted);
    QuillmarkProject deletedGrant = test::namedProject("Deleted grant");
    const std::filesystem::path deleted = temp.home() / "exports" / "Deleted";
    std::filesystem::create_directories(deleted);
    deletedGrant.outputBookmark = makeBookmark(deleted);
    // The folder is removed after the bookmark is made, so the grant points to a folder that no
    // longer exists.
    std::filesystem::remove(deleted);
    AppState& model = start({test::namedProject("Never exported"), exported, moved, viaGrant, deletedGrant});
    const Uuid selected = *model.selectedProjectID();

    const auto reveal = [&](int row) {
        std::unique_ptr<QMenu> menu(list().menuForRow(row));
        // None of these projects has clips, so index 7 is "Reveal Export Folder"; the text check
        // confirms it.
        menu->actions()[7]->trigger();
        EXPECT_EQ(menu->actions()[7]->text(), "Reveal Export Folder");
    };
    // Without a pack or a grant of its own: the library's export folder.
    ASSERT_TRUE(model.library().exportBookmark);
    reveal(0);
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows.back(),
              std::vector<std::filesystem::path>{resolveBookmark(*model.library().exportBookmark, true)});
    reveal(1);
    ASSERT_EQ(revealer.windows.size(), 2u);
    EXPECT_EQ(revealer.windows.back(), std::vector<std::filesystem::path>{pack});
    // A stored folder path that no longer exists opens nothing; the count of windows stays at 2.
    reveal(2);
    EXPECT_EQ(model.statusMessage(), "That export folder is no longer on disk.");
    reveal(3);
    ASSERT_EQ(revealer.windows.size(), 3u);
    EXPECT_EQ(revealer.windows.back(), std::vector<std::filesystem::path>{granted});
    // The previous notice came from row 2's failure; this successful reveal clears it.
    EXPECT_EQ(model.statusMessage(), "") << "a reveal that finds its folder clears the notice";
    reveal(4);
    EXPECT_EQ(model.statusMessage(), "That export folder is no longer on disk.");
    EXPECT_EQ(model.selectedProjectID(), selected) << "the reveal acts on its row without selecting it";
}

TEST_F(SidebarTest, MenuOfAProjectThatIsGoneDoesNothing) {
    AppState& model = start({test::namedProject("One"), test::namedProject("Two")});
    // The menu is built while project Two still exists, then triggered after it is gone.
    std::unique_ptr<QMenu> menu(list().menuForRow(1));
    const Uuid second = model.projects()[1].id;
    model.setSelectedProjectID(second);
    model.deleteSelectedProject();
    // The Delete entry of a deleted project must not delete the project that remains.
    menu->actions().back()->trigger(); // "Delete" of the deleted project
    EXPECT_EQ(model.projects().size(), 1u);
    EXPECT_EQ(model.selectedProjectID(), model.projects()[0].id);
}

// Every row signal the list sends, and whether it ever reset.
struct RowSignals {
    int resets = 0, inserts = 0, removes = 0, moves = 0, changes = 0;
    explicit RowSignals(QAbstractItemModel& model) {
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        // layoutChanged is counted with modelReset, so a zero count rules out both kinds of
        // wholesale change.
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, [this] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++inserts; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++removes; });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, [this] { ++moves; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++changes; });
    }
};

// Lists row ids in row order, for comparison with projectIDs in model order.
std::vector<Uuid> rowIDs(const ProjectListModel& rows) {
    std::vector<Uuid> ids;
    for (int i = 0; i < rows.rowCount(); ++i)
        ids.push_back(rows.row(i).id);
    return ids;
}
std::vector<Uuid> projectIDs(const AppState& model) {
    std::vector<Uuid> ids;
    for (const auto& project : model.projects())
        ids.push_back(project.id);
    return ids;
}

TEST_F(SidebarTest, ProjectListChangesBecomeRowChangesWithoutAReset) {
    AppState& model = start(
        {test::namedProject("A"), test::namedProject("B"), test::namedProject("C"), test::namedProject("D")});
    RowSignals seen(rows());
    // Persistent indexes follow their projects through every change.
    const QPersistentModelIndex rowOfC(rows().index(2));
    const Uuid c = model.projects()[2].id;

    // The new project goes first, giving [New, A, B, C, D]; C's index shifts to row 3.
    model.addEmptyProject(); // a new project first
    EXPECT_EQ(seen.inserts, 1);
    EXPECT_EQ(rowIDs(rows()), projectIDs(model));

    const int changesBefore = seen.changes;
    model.updateProject(
        c, [](QuillmarkProject& project) { project.artist = "C renamed"; }, ProjectSave::now);
    // One project update gives exactly one dataChanged.
    EXPECT_EQ(seen.changes, changesBefore + 1);
    EXPECT_EQ(rows().row(rowOfC.row()).lines.title, "C renamed");

    // Reversed: the rows move into the new order.
    auto& projects = test::AppStateTestAccess::projects(model);
    std::reverse(projects.begin(), projects.end());
    emit model.projectListChanged();
    EXPECT_GT(seen.moves, 0);
    EXPECT_EQ(rowIDs(rows()), projectIDs(model));
    EXPECT_EQ(rows().row(rowOfC.row()).id, c);

    // A move, a removal and an insert at once.
    QuillmarkProject fresh = test::namedProject("Fresh");
    // From [D, C, B, A, New]: rotate gives [C, B, A, New, D], the erase drops B to give [C, A,
    // New, D], and the insert gives [C, A, Fresh, New, D].
    std::rotate(projects.begin(), projects.begin() + 1, projects.end());
    projects.erase(projects.begin() + 1);
    projects.insert(projects.begin() + 2, fresh);
    emit model.projectListChanged();
    EXPECT_EQ(rowIDs(rows()), projectIDs(model));
    EXPECT_EQ(rows().row(rowOfC.row()).id, c);

    model.setSelectedProjectID(c);
    model.deleteSelectedProject();
    EXPECT_FALSE(rowOfC.isValid());
    EXPECT_EQ(rowIDs(rows()), projectIDs(model));
    EXPECT_EQ(seen.resets, 0);
    // The two removals are B and then C; every change in this test arrived as inserts, moves,
    // changes and removals, with no reset.
    EXPECT_EQ(seen.removes, 2);
}

TEST_F(SidebarTest, AProgressTickChangesNoRow) {
    AppState& model = start({test::namedProject("A"), test::namedProject("B")});
    RowSignals seen(rows());
    for (double fraction : {0.1, 0.5, 0.9})
        model.setProgress(fraction, model.projects()[0].id);
    // Inserts and removes are not part of this sum; the check covers only changes, resets and
    // moves.
    EXPECT_EQ(seen.changes + seen.resets + seen.moves, 0);
}

TEST_F(SidebarTest, EditsKeepTheScrollingAndANewSelectionIsScrolledIntoSight) {
    std::vector<QuillmarkProject> projects;
    for (int i = 0; i < 30; ++i)
        projects.push_back(test::namedProject("Project " + std::to_string(i)));
    // Thirty rows in a 420 px tall sidebar overflow the list, so it can scroll.
    AppState& model = start(projects, {268, 420});
    QScrollBar& bar = *list().verticalScrollBar();
    bar.setValue(bar.maximum());

    // The selected project (the first) changes, as a running job changes it.
    model.updateProject(
        model.projects()[0].id, [](QuillmarkProject& project) { project.song = "Take 2"; }, ProjectSave::now);
    // Updating the selected project does not pull the list back to that project's row.
    EXPECT_EQ(bar.value(), bar.maximum());

    // Picks a project that is not already selected, so the selection really changes.
    model.setSelectedProjectID(model.projects()[0].id == *model.selectedProjectID() ? model.projects()[1].id
                                                                                    : model.projects()[0].id);
    EXPECT_TRUE(list().viewport()->rect().intersects(list().visualRect(rows().index(1))));
}

// The duplicate copies A with its id, giving three rows with two sharing one id.
TEST_F(SidebarTest, RepeatedIdsInADamagedLibraryStillGiveOneRowEach) {
    AppState& model = start({test::namedProject("A"), test::namedProject("B")});
    auto& projects = test::AppStateTestAccess::projects(model);
    projects.push_back(projects[0]);
    emit model.projectListChanged();
    ASSERT_EQ(rows().rowCount(), 3);
    // Only the first row with the selected id is marked selected; its duplicate is not.
    EXPECT_TRUE(rows().row(0).selected);
    EXPECT_FALSE(rows().row(2).selected);
    projects.erase(projects.begin());
    emit model.projectListChanged();
    EXPECT_EQ(rowIDs(rows()), projectIDs(model));
}

TEST_F(SidebarTest, AppearanceRecoloursTheSidebarAndItsRows) {
    AppState& model = start({test::namedProject("First"), test::namedProject("Second")});
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage picture = sidebar->grab().toImage();
        // Pixel (4,4) sits on the sidebar's own background, outside any row.
        EXPECT_TRUE(test::near(picture.pixelColor(4, 4), studioRoleColor(StudioRole::panel, dark)));
        EXPECT_EQ(sidebar->fromVideosButton().textColor(), studioRoleColor(StudioRole::ink, dark));
        // Every label in the sidebar must use either the ink or the muted colour of the current
        // appearance.
        for (QLabel* label : sidebar->findChildren<QLabel*>()) {
            const QColor text = label->palette().color(QPalette::WindowText);
            EXPECT_TRUE(text == studioRoleColor(StudioRole::ink, dark) ||
                        text == studioRoleColor(StudioRole::muted, dark))
                << label->text().toStdString();
        }
        // Row 0 holds the project that start selected.
        const QRect selected = rowRect(0);
        EXPECT_TRUE(test::near(picture.pixelColor(selected.right() - 16, selected.center().y()),
                               studioRoleColor(StudioRole::card, dark)));
        // Left edge plus 11 is the bar pixel that AClickSelectsTheRowAndShowsTheGoldBar checks; in
        // this appearance the bar is the accent colour.
        EXPECT_TRUE(test::near(picture.pixelColor(selected.left() + 11, selected.center().y()),
                               studioRoleColor(StudioRole::accent, dark)));
        // An unloaded cover shows the track fill of this appearance.
        EXPECT_TRUE(
            test::near(picture.pixelColor(coverRect(1).center()), studioRoleColor(StudioRole::track, dark)));
    }
}

TEST_F(SidebarTest, ThreeCoveredProjectsInBothAppearances) {
    QM_REQUIRE_FFMPEG();
    const auto& files = test::coverFiles();
    QuillmarkProject wedding = test::coveredProject("Ana & Tom", files.gradients, "Villa Rosa");
    wedding.preset = PackPreset::wedding;
    // Rows show mandelbrot, gradients, testsrc2 and no poster. cellauto is never used, but
    // shownSource still compares against it, so it acts as a decoy.
    AppState& model = start({test::coveredProject("Nova Lane", files.mandelbrot, "Night Drive"), wedding,
                             test::coveredProject("", files.testsrc2), test::coveredProject("", {})},
                            {268, 560});
    // Selects the wedding row, so the screenshots show a selected covered row between unselected
    // ones.
    model.setSelectedProjectID(model.projects()[1].id);

    // Screenshots always go to shots under the working directory, and also to QM_SHOT_DIR when
    // that variable is set and not empty.
    std::vector<std::filesystem::path> folders{std::filesystem::current_path() / "shots"};
    if (const char* extra = std::getenv("QM_SHOT_DIR"); extra && *extra)
        folders.emplace_back(extra);
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage picture = settledGrab();
        for (const auto& folder : folders) {
            std::filesystem::create_directories(folder);
            picture.save(QString::fromStdString(
                (folder / (dark ? "sidebar-dark.png" : "sidebar-light.png")).string()));
        }
        const QColor track = studioRoleColor(StudioRole::track, dark);
        // The indexes follow the order in coverFiles().all(): row 1 (gradients) gives 2, row 2
        // (testsrc2) gives 1, and the row with no poster gives -1.
        EXPECT_EQ(test::shownSource(picture, coverRect(0), track), 0);
        EXPECT_EQ(test::shownSource(picture, coverRect(1), track), 2);
        EXPECT_EQ(test::shownSource(picture, coverRect(2), track), 1);
        EXPECT_EQ(test::shownSource(picture, coverRect(3), track), -1);
    }
    // With the venue filling the second line, the status "No master" is on the wedding row's third
    // line.
    EXPECT_EQ(rows().row(1).lines.third, "No master");
}

} // namespace
} // namespace quillmark
