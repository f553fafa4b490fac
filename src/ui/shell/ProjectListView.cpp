/*
 * Connects a QListView to a ProjectListModel, a ProjectRowDelegate and a CoverLoader that files
 * into the view's own CoverStore. Selection flows both ways: AppState's signals drive
 * followModelSelection, and a row the user picks becomes AppState's selected project. The
 * following_ flag and the model's syncing flag stop each side from answering the other. Every row
 * change, scroll or resize trims pending cover loads to the rows in sight.
 */
#include "ui/shell/ProjectListView.h"

#include <cmath>

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

#include "app/AppState.h"
#include "ui/shell/ProjectListModel.h"
#include "ui/shell/ProjectRowDelegate.h"
#include "ui/shell/ProjectRowMenu.h"

namespace quillmark {

ProjectListView::ProjectListView(AppState& state, QWidget* parent)
    : QListView(parent), state_(state), loader_(std::make_unique<CoverLoader>(store_)) {
    rows_ = new ProjectListModel(state_, this);
    delegate_ = new ProjectRowDelegate(*loader_, this);
    setModel(rows_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows may differ in height because uniform item sizes are off, so scrolling goes by pixel
    // rather than by item.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(false);
    setUniformItemSizes(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName("Projects");
    // The list ends 16 px above the footer.
    setViewportMargins(0, 0, 0, 16);

    // After the rows have followed the model (the model connected first).
    // A new selection is scrolled into sight; edits of projects (a running
    // job changes its project many times a second) leave the scrolling alone.
    connect(&state_, &AppState::selectionChanged, this, [this] { followModelSelection(true); });
    connect(&state_, &AppState::projectListChanged, this, [this] { followModelSelection(false); });
    connect(&state_, &AppState::projectChanged, this, [this] { followModelSelection(false); });
    connect(&state_, &AppState::appearanceChanged, viewport(), qOverload<>(&QWidget::update));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProjectListView::selectionPicked);
    connect(rows_, &QAbstractItemModel::rowsRemoved, this, &ProjectListView::dropHiddenLoads);
    connect(rows_, &QAbstractItemModel::rowsInserted, this, &ProjectListView::dropHiddenLoads);
    connect(rows_, &QAbstractItemModel::rowsMoved, this, &ProjectListView::dropHiddenLoads);
    connect(rows_, &QAbstractItemModel::dataChanged, this, &ProjectListView::dropHiddenLoads);
    // A finished cover repaints only its project's row, which is the first row with that id.
    connect(loader_.get(), &CoverLoader::coverStored, this, [this](const CoverKey& key) {
        if (const auto row = rows_->rowOf(key.projectID))
            update(rows_->index(*row));
    });
    // The model's selection is applied once at the start and scrolled into sight.
    followModelSelection(true);
}

ProjectListView::~ProjectListView() {
    // Loads end before the rows and the delegate they report to.
    loader_.reset();
}

void ProjectListView::followModelSelection(bool reveal) {
    // While the model is in the middle of a sync, its rows may not yet match AppState, so no
    // selection is taken from them.
    if (rows_->isSyncing())
        return;
    const auto& selected = state_.selectedProjectID();
    const auto row = selected ? rows_->rowOf(*selected) : std::nullopt;
    // following_ marks these selection changes as the model's own, so selectionPicked does not
    // write them back to AppState.
    following_ = true;
    if (row) {
        const QModelIndex index = rows_->index(*row);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        if (reveal)
            scrollTo(index);
    } else {
        selectionModel()->clearSelection();
    }
    following_ = false;
}

void ProjectListView::selectionPicked() {
    if (following_ || rows_->isSyncing())
        return;
    const QModelIndexList picked = selectionModel()->selectedIndexes();
    if (picked.isEmpty()) {
        // A row is never unselected by hand: the model's choice stands.
        followModelSelection(false);
        return;
    }
    // In single selection mode at most one index is picked, and its row's project becomes
    // AppState's selection.
    state_.setSelectedProjectID(rows_->row(picked.front().row()).id);
}

QMenu* ProjectListView::menuForRow(int row) {
    if (row < 0 || row >= rows_->rowCount())
        return nullptr;
    return makeProjectRowMenu(state_, rows_->row(row).id, this);
}

void ProjectListView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    QMenu* menu = menuForRow(index.row());
    // The menu is deleted when it closes, and popup returns at once instead of waiting for a
    // choice.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

std::set<CoverKey> ProjectListView::visibleCoverKeys() const {
    std::set<CoverKey> keys;
    const QRect sight = viewport()->rect();
    // The cover side in device pixels is part of the key; at a ratio of 2 it is twice coverPoints,
    // so a different screen ratio asks for different covers.
    const int side = static_cast<int>(std::lround(coverPoints * devicePixelRatioF()));
    // The scan starts at the row under the viewport's top middle, or at row 0 if there is none,
    // and stops at the first row wholly below the viewport.
    QModelIndex index = indexAt(QPoint(sight.center().x(), sight.top()));
    for (int row = index.isValid() ? index.row() : 0; row < rows_->rowCount(); ++row) {
        const QRect item = visualRect(rows_->index(row));
        if (item.top() > sight.bottom())
            break;
        if (!item.intersects(sight))
            continue;
        const ProjectRow& shown = rows_->row(row);
        // Rows whose poster path is absent or empty have no cover to load.
        if (shown.posterPath && !shown.posterPath->empty())
            keys.insert(CoverKey{shown.id, *shown.posterPath, side});
    }
    return keys;
}

void ProjectListView::dropHiddenLoads() {
    // The visible set is worked out and passed to retainOnly only while loads are pending.
    if (loader_ && loader_->pendingCount() > 0)
        loader_->retainOnly(visibleCoverKeys());
}

void ProjectListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    dropHiddenLoads();
}

void ProjectListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    dropHiddenLoads();
}

} // namespace quillmark
