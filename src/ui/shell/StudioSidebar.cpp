/*
 * Builds the sidebar as one column: a padded title, the two project-creation buttons, a padded
 * section label, the project list taking the spare height, and the footer. A drop target is
 * attached to the sidebar for dropped files. The sidebar's own event filter only tracks whether a
 * drag is over it, so it can draw a gold outline. Label colours are set from the palette now and
 * again on every appearance change.
 */
#include "ui/shell/StudioSidebar.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/shell/DropTarget.h"
#include "ui/shell/ProjectListView.h"
#include "ui/shell/ShellParts.h"
#include "ui/shell/StudioSidebarFooter.h"

namespace quillmark {

namespace {

// The widget inside padding of its own (a label's own margins do not
// survive the style being set).
QWidget* padded(QWidget* content, const QMargins& padding, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    layout->addWidget(content);
    return box;
}

void setTextColour(QLabel& label, const QColor& colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

} // namespace

StudioSidebar::StudioSidebar(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setAccessibleName("Sidebar");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new QLabel("Quillmark");
    header_->setFont(studioSerifFont(15, QFont::Medium, 0.25));
    column->addWidget(padded(header_, QMargins(18, 22, 18, 18), this));

    auto* creation = new QVBoxLayout;
    creation->setContentsMargins(14, 0, 14, 20);
    creation->setSpacing(8);
    newProject_ = new StudioPrimaryButton("New Project", "plus", true, [this] {
        // Sheets are copied, changed and written back whole, so the other sheet flags keep their
        // values.
        SheetState sheets = state_.sheets();
        sheets.isShowingNewProject = true;
        state_.setSheets(sheets);
    });
    fromVideos_ =
        new StudioGhostButton("New projects from videos\u2026", [this] { state_.newProjectsFromVideos(); });
    fromVideos_->setToolTip(
        "Each video becomes its own project. To add footage to the open project, use Add clips.");
    // Both buttons stretch across the column width at a fixed height.
    for (QWidget* button : {static_cast<QWidget*>(newProject_), static_cast<QWidget*>(fromVideos_)}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        creation->addWidget(button);
    }
    column->addLayout(creation);

    eyebrow_ = new QLabel("PROJECTS");
    eyebrow_->setFont(studioFont(10, QFont::DemiBold, 0.6));
    column->addWidget(padded(eyebrow_, QMargins(18, 0, 18, 8), this));

    list_ = new ProjectListView(state_, this);
    // Stretch 1 gives the list all the height the other rows leave.
    column->addWidget(list_, 1);

    column->addWidget(makeStudioSidebarFooter(state_, this));

    drops_ = new DropTarget(state_, this);
    drops_->attach(*this);
    // Installed after the drop target, so it sees the drag first and lets it on.
    installEventFilter(this);

    applyColours();
    connect(&state_, &AppState::appearanceChanged, this, &StudioSidebar::applyColours);
}

void StudioSidebar::applyColours() {
    setTextColour(*header_, StudioPalette::ink());
    setTextColour(*eyebrow_, StudioPalette::muted());
    // Repaints so the panel fill is drawn in the new appearance.
    update();
}

void StudioSidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::panel());
    // While a drag is over the sidebar, a 2-pixel gold rounded outline is drawn 2 pixels inside
    // the edge.
    if (dropTargeted_) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(StudioPalette::gold(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
    }
}

bool StudioSidebar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this) {
        const QEvent::Type type = event->type();
        if (type == QEvent::DragEnter || type == QEvent::DragLeave || type == QEvent::Drop) {
            // Enter marks the sidebar targeted, and leave or drop clears it. It repaints only on a
            // change, so repeated events cost nothing.
            const bool targeted = type == QEvent::DragEnter;
            if (targeted != dropTargeted_) {
                dropTargeted_ = targeted;
                update();
            }
        }
    }
    // The base returns false, so the event always goes on to the drop target and the widget.
    return QWidget::eventFilter(watched, event);
}

// Returns the sidebar as a plain widget, owned by the parent if one is given.
QWidget* makeStudioSidebar(AppState& state, QWidget* parent) {
    return new StudioSidebar(state, parent);
}

} // namespace quillmark
