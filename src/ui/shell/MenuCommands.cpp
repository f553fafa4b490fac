/*
 * Builds the main window's menu bar and wires each item to one AppState call. The constructor adds
 * the five menus first and then fills them in turn. Undo and Redo follow the model's QUndoStack
 * through its canUndo and canRedo signals. The Export Clip submenu is rebuilt from the export
 * options each time it is about to show. The item lambdas hold AppState by reference, so the state
 * has to outlive the menus.
 */
#include "ui/shell/MenuCommands.h"

#include <functional>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "app/folders/FolderActions.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "ui/shell/MainWindowOpener.h"
#include "ui/shell/MenuCommandRules.h"

namespace quillmark {
namespace {

// Adds an action that calls run when triggered. An empty key sequence leaves the item without a
// shortcut. The connection's context is the menu, so the connection ends when the menu is
// destroyed.
QAction* addItem(QMenu* menu, const QString& title, const QKeySequence& keys, std::function<void()> run) {
    auto* action = menu->addAction(title);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        // The window's own keys: Settings and the prompts keep theirs.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // run is moved into the lambda, so each action owns its own callable.
    QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] { run(); });
    return action;
}

QAction* addItem(QMenu* menu, const QString& title, std::function<void()> run) {
    return addItem(menu, title, QKeySequence(), std::move(run));
}

// Copies the sheet state, sets the one flag named by the member pointer, and writes the whole
// state back through setSheets, so the other flags keep their values.
void showSheet(AppState& state, bool SheetState::*flag) {
    SheetState sheets = state.sheets();
    sheets.*flag = true;
    state.setSheets(sheets);
}

} // namespace

MenuCommands::MenuCommands(AppState& state, QMainWindow& window, SharedWindowActions shared)
    : QObject(&window), state_(state) {
    // The menus appear on the bar in the order they are added here.
    QMenuBar* bar = window.menuBar();
    file_ = bar->addMenu(QStringLiteral("File"));
    edit_ = bar->addMenu(QStringLiteral("Edit"));
    review_ = bar->addMenu(QStringLiteral("Review"));
    project_ = bar->addMenu(QStringLiteral("Project"));
    window_ = bar->addMenu(QStringLiteral("Window"));
    // Each build step uses a menu pointer that is set above, so the menus must exist before any
    // step runs.
    buildFile(shared);
    buildEdit();
    buildReview();
    buildProject();
    buildWindow();
}

void MenuCommands::buildFile(const SharedWindowActions& shared) {
    AppState& state = state_;
    addItem(file_, QStringLiteral("New Project"), QKeySequence(Qt::CTRL | Qt::Key_N),
            [&state] { showSheet(state, &SheetState::isShowingNewProject); });
    addItem(file_, QStringLiteral("New projects from videos…"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O),
            [&state] { state.newProjectsFromVideos(); });
    // The shared actions are added as they are, not wrapped. A null action is skipped together
    // with its separator, so each action that is present has one separator before it.
    for (QAction* action : {shared.settings, shared.close, shared.quit}) {
        if (action == nullptr)
            continue;
        file_->addSeparator();
        file_->addAction(action);
    }
}

void MenuCommands::buildEdit() {
    AppState& state = state_;
    undo_ = addItem(edit_, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                    [&state] { state.undo(); });
    // Set by hand: the platform's standard Redo may also bind Ctrl+Y.
    redo_ = addItem(edit_, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                    [&state] { state.redo(); });
    // The enabled state is read once here, and after that the signals keep it in step. Without
    // these two calls both actions would stay enabled until the stack first changed.
    const QUndoStack& stack = state.undoManager();
    undo_->setEnabled(stack.canUndo());
    redo_->setEnabled(stack.canRedo());
    connect(&stack, &QUndoStack::canUndoChanged, undo_, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redo_, &QAction::setEnabled);
}

void MenuCommands::buildReview() {
    AppState& state = state_;
    // No shortcuts: K and H are the window's review keys.
    addItem(review_, QStringLiteral("Keep / Reject"), [&state] { state.toggleKeepFocused(); });
    addItem(review_, QStringLiteral("Toggle Hero"), [&state] { state.toggleHeroFocused(); });
}

void MenuCommands::buildProject() {
    AppState& state = state_;
    QMenu* menu = project_;
    // startJob returns a new callable for each job and captures job by value, so each item starts
    // its own request.
    const auto startJob = [&state](MenuJob job) {
        return [&state, job] { state.packJob().startPack(menuPackJob(job)); };
    };
    // jobItem captures locals by reference. That works only because it is called within this
    // function.
    const auto jobItem = [&](MenuJob job) {
        addItem(menu, QString::fromStdString(menuJobTitle(job)), startJob(job));
    };
    addItem(menu, QStringLiteral("New projects from videos…"), [&state] { state.newProjectsFromVideos(); });
    addItem(menu, QStringLiteral("Choose Master…"), QKeySequence(Qt::CTRL | Qt::Key_O),
            [&state] { state.master().chooseMaster(); });
    addItem(menu, QStringLiteral("Choose Song…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
            [&state] { state.chooseSong(); });
    addItem(menu, QStringLiteral("Add clips to this project…"), [&state] { state.addClips(); });
    addItem(menu, QStringLiteral("Run pack"), QKeySequence(Qt::CTRL | Qt::Key_R),
            [&state] { state.packJob().runPack(); });
    addItem(menu, QStringLiteral("Generate heroes"), [&state] { state.packJob().selectHeroes(); });
    addItem(menu, QStringLiteral("Generate stills"), [&state] { state.packJob().scoreStills(); });
    addItem(menu, QStringLiteral("Analyze best moments"), [&state] { state.packJob().analyzeBestMoments(); });
    addItem(menu, QStringLiteral("Generate clips"), [&state] { state.packJob().findClips(); });
    addItem(menu, QStringLiteral("Generate social verticals"), QKeySequence(Qt::CTRL | Qt::Key_B),
            [&state] { state.packJob().runBatch(); });
    // The titles and pack switches of these four items come from MenuCommandRules.
    jobItem(MenuJob::addVersions);
    jobItem(MenuJob::replaceBatch);
    jobItem(MenuJob::splitStems);
    jobItem(MenuJob::splitStemsAndTranscribe);
    addItem(menu, QStringLiteral("Analyze timeline"), [&state] { state.packJob().analyzeTimeline(); });
    menu->addSeparator();
    addItem(menu, QStringLiteral("Export the pack…"), QKeySequence(Qt::CTRL | Qt::Key_E),
            [&state] { showSheet(state, &SheetState::isShowingExport); });
    // The frame under the master player's playhead, uncropped, through the
    // configured upscaler.
    addItem(menu, QStringLiteral("Export Still"), [&state] {
        state.exports().exportStill(state.review().playheadSeconds, FrameCropMode::source, std::nullopt,
                                    false);
    });
    addItem(menu, QStringLiteral("Export Social Sizes"),
            [&state] { state.exports().exportSocialSizesForSelection(); });
    addItem(menu, QStringLiteral("Export all videos"), [&state] { state.exports().exportAllVideos(false); });
    addItem(menu, QStringLiteral("Export all videos and photos"),
            [&state] { state.exports().exportAllVideos(true); });
    // exportClip_ must be assigned before refillExportClip, which clears and fills it.
    exportClip_ = menu->addMenu(QStringLiteral("Export Clip"));
    refillExportClip();
    // Refilled on aboutToShow, so changed export options show up the next time the submenu opens.
    connect(exportClip_, &QMenu::aboutToShow, this, &MenuCommands::refillExportClip);
    addItem(menu, QStringLiteral("Share pack…"), [&state] { showSheet(state, &SheetState::isShowingShare); });
    addItem(menu, QStringLiteral("Export Social Clips…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
            [&state] { state.exports().exportSocialVersions(); });
    menu->addSeparator();
    addItem(menu, QStringLiteral("Choose Project Cache…"),
            [&state] { state.folders().chooseProjectCacheFolder(); });
    addItem(menu, QStringLiteral("Inherit App Cache"),
            [&state] { state.folders().useDefaultProjectCache(); });
}

void MenuCommands::refillExportClip() {
    // Clearing first means each opening lists the current entries once rather than adding to the
    // old ones.
    exportClip_->clear();
    AppState& state = state_;
    for (const ClipExportEntry& entry : exportClipEntries(state.exportOptions())) {
        // kind is copied into the lambda because entry belongs to a temporary vector that is gone
        // once the loop ends.
        const ClipExportKind kind = entry.kind;
        addItem(exportClip_, QString::fromStdString(entry.title),
                [&state, kind] { state.exports().exportSelectedClip({kind}); });
    }
}

void MenuCommands::buildWindow() {
    // The only Window item, with no shortcut; it brings the main window forward.
    addItem(window_, QStringLiteral("Quillmark"), [] { bringMainWindowFront(); });
}

} // namespace quillmark
