/*
 * Turns MenuEntry trees into QMenu actions and submenus, connecting each item's command to a
 * runner. The still and clip helpers build the trees from the model and run the commands through
 * runExportMenuCommand. fillOnShow rebuilds a menu each time it is about to show, so its items
 * match the model at that moment.
 */
#include "ui/kit/ExportMenus.h"

#include <QAction>
#include <QMenu>

#include "app/AppState.h"
#include "ui/kit/ExportMenuCommands.h"

namespace quillmark {

void addMenuEntries(QMenu& menu, const std::vector<MenuEntry>& entries, const MenuCommandRunner& run) {
    // Help texts are shown as tooltips, so tooltips are turned on for every menu and submenu the
    // recursion builds.
    menu.setToolTipsVisible(true);
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::divider:
            menu.addSeparator();
            break;
        case MenuEntry::Kind::submenu: {
            QMenu* submenu = menu.addMenu(QString::fromStdString(entry.title));
            // Both the submenu and its menu action are disabled, so the entry shows greyed out and
            // does not open.
            submenu->setEnabled(entry.enabled);
            submenu->menuAction()->setEnabled(entry.enabled);
            submenu->menuAction()->setToolTip(QString::fromStdString(entry.help));
            // Recurses with the same runner, so nested items dispatch exactly like top-level ones.
            addMenuEntries(*submenu, entry.entries, run);
            break;
        }
        case MenuEntry::Kind::item: {
            QAction* action = menu.addAction(QString::fromStdString(entry.title));
            action->setEnabled(entry.enabled);
            if (!entry.help.empty())
                action->setToolTip(QString::fromStdString(entry.help));
            if (entry.command)
                QObject::connect(action, &QAction::triggered, &menu,
                                 [run, command = *entry.command] { run(command); });
            break;
        }
        }
    }
}

void addStillExportItems(QMenu& menu, AppState& model, const StillMenuInput& input) {
    // model is captured by reference, so the menu's actions must not fire after the AppState is
    // gone.
    addMenuEntries(menu, stillExportMenu(input, model.selectedProject(), model.exportOptions()),
                   [&model](const ExportMenuCommand::Any& command) { runExportMenuCommand(model, command); });
}

void addClipExportItems(QMenu& menu, AppState& model, const Uuid& motionID) {
    addMenuEntries(menu, clipExportMenu(motionID, model.selectedProject(), model.exportOptions()),
                   [&model](const ExportMenuCommand::Any& command) { runExportMenuCommand(model, command); });
}

void fillOnShow(QMenu& menu, std::function<void(QMenu&)> fill) {
    // fill is moved into the lambda, which lives as long as the connection.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, fill = std::move(fill)] {
        // Submenus made for the last showing go with it.
        for (QAction* action : menu.actions())
            if (QMenu* submenu = action->menu())
                submenu->deleteLater();
        // deleteLater defers each deletion until control returns to the event loop, so the action
        // list walked above stays valid up to this clear.
        menu.clear();
        fill(menu);
    });
}

} // namespace quillmark
