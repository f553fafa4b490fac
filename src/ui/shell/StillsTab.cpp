/*
 * Builds a tab's widgets and returns them with no parent, for the caller to place. A stills tab is
 * a wall, with a pack panel as its footer that follows the grid selection, all wrapped in a status
 * frame. The no-master state stacks an empty-state prompt over a pack panel.
 */
#include "ui/shell/StillsTab.h"

#include <QVBoxLayout>

#include "ui/kit/ExportMenus.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/SectionEmptyState.h"
#include "ui/review/StillsWall.h"
#include "ui/review/StillsWallRules.h"
#include "ui/shell/PackPanel.h"
#include "ui/shell/StillsFrame.h"

namespace quillmark {

QWidget* makeStillsTab(AppState& state, ReviewSelection& selection, ReviewSection section) {
    auto* wall = new StillsWall(state, section, &selection);
    // The filler holds state by reference, so the state must outlive the wall.
    wall->setExportMenuFiller([&state](QMenu& menu, const CandidateFrame& still) {
        addStillExportItems(menu, state, StillMenuInput{still.timestamp, still.cropMode, still.id, true});
    });
    auto* panel = new PackPanel(state, section);
    // The panel is seeded before the connection so it starts in step; the connection ends when the
    // panel is destroyed.
    panel->setGridSelection(selection.gridSelection());
    QObject::connect(&selection, &ReviewSelection::gridSelectionChanged, panel,
                     [panel, &selection] { panel->setGridSelection(selection.gridSelection()); });
    wall->setFooter(panel);
    return new StillsFrame(state, std::string(stillsWallDescription(section == ReviewSection::hero)), wall);
}

QWidget* makeNoMasterState(AppState& state, ReviewSection section, const std::string& symbol) {
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SectionEmptyState(state, section, QStringLiteral("Drop a master first."), symbol),
                      1);
    column->addWidget(new PackPanel(state, section));
    return host;
}

} // namespace quillmark
