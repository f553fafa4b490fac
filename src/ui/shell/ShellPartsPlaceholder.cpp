// A plain stand-in for the project sidebar.

#include <QListWidget>

#include "app/AppState.h"
#include "ui/shell/ShellParts.h"
#include "ui/shell/StudioFont.h"

namespace quillmark {

QWidget* makeStudioSidebar(AppState& state, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("placeholderSidebar"));
    list->setFrameShape(QFrame::NoFrame);
    list->setFont(studioFont(13));
    list->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    // Rebuilds the whole list from state.projects(). The blocker stops clear() and setCurrentItem
    // from emitting currentRowChanged, which would write the selection back into the state during
    // the rebuild.
    const auto fill = [list, &state] {
        const QSignalBlocker quiet(list);
        list->clear();
        for (const QuillmarkProject& project : state.projects()) {
            auto* item = new QListWidgetItem(QString::fromStdString(project.title()), list);
            item->setData(Qt::UserRole, QString::fromStdString(project.id.toString()));
            // Width 0 leaves the width to the view; every row is 44 pixels high.
            item->setSizeHint(QSize(0, 44));
            if (project.id == state.selectedProjectID())
                list->setCurrentItem(item);
        }
    };
    QObject::connect(&state, &AppState::projectsChanged, list, fill);
    QObject::connect(&state, &AppState::selectionChanged, list, fill);
    // Rows map to projects by index, which holds because fill adds the items in state.projects()
    // order. The range check drops -1 (no current row) and any row past the current project count.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [&state](int row) {
        if (row >= 0 && static_cast<std::size_t>(row) < state.projects().size())
            state.setSelectedProjectID(state.projects()[static_cast<std::size_t>(row)].id);
    });
    fill();
    return list;
}

} // namespace quillmark
