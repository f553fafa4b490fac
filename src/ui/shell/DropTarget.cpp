#include "ui/shell/DropTarget.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "app/AppState.h"
#include "app/drops/DropLoader.h"

namespace quillmark {

DropTarget::DropTarget(AppState& model, QObject* parent) : QObject(parent), model_(model) {}

void DropTarget::attach(QWidget& widget) {
    widget.setAcceptDrops(true);
    widget.installEventFilter(this);
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Anything may be dropped; what cannot be used is reported afterwards.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        drag->acceptProposedAction();
        setHovered(watched, true);
        return true;
    }
    case QEvent::DragLeave:
        setHovered(watched, false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        setHovered(watched, false);
        // The drag data lives only while the event is handled: its entries
        // are taken out now and read into files in the background.
        auto providers = droppedProviders(*drop->mimeData());
        drop->acceptProposedAction();
        AppState* model = &model_;
        loadDroppedURLs(std::move(providers), model,
                        [model](std::vector<std::filesystem::path> urls) { model->handleDrop(urls); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void DropTarget::setHovered(QObject* region, bool hovered) {
    const bool was = isTargeted();
    if (hovered)
        hovered_.insert(region);
    else
        hovered_.erase(region);
    if (isTargeted() != was)
        emit targetedChanged(isTargeted());
}

} // namespace quillmark
