/*
 * A QLayout that owns its items and asks ChipFlow where to put them, based on their size hints and
 * a width. It places each item at its hint size on the rounded origin. Because the height depends
 * on the width, the layout reports heightForWidth.
 */
#include "ui/kit/ChipFlowLayout.h"

#include <cmath>

#include <QWidget>

namespace quillmark {

ChipFlowLayout::ChipFlowLayout(double spacing, QWidget* parent) : QLayout(parent), flow_{spacing} {
    setContentsMargins(0, 0, 0, 0);
}

ChipFlowLayout::~ChipFlowLayout() {
    // The layout owns its items, so it deletes every item it still holds; items removed with
    // takeAt are not included.
    for (QLayoutItem* item : items_)
        delete item;
}

void ChipFlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

QLayoutItem* ChipFlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* ChipFlowLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    // After erase, ownership of the returned item passes to the caller, and later indices shift
    // down by one.
    items_.erase(items_.begin() + index);
    return item;
}

ChipFlow::Arrangement ChipFlowLayout::arrange(double width) const {
    std::vector<QSizeF> sizes;
    sizes.reserve(items_.size());
    for (const QLayoutItem* item : items_)
        sizes.emplace_back(item->sizeHint());
    return flow_.arrange(sizes, width);
}

QSize ChipFlowLayout::sizeHint() const {
    // The arrangement at width 0 is used as the preferred size, and both sides are rounded up to
    // whole pixels.
    const QSizeF size = arrange(0).size;
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

QSize ChipFlowLayout::minimumSize() const {
    // The widest width and the tallest height among the item hints are taken separately, so the
    // minimum fits the largest item along each side.
    QSize widest;
    for (const QLayoutItem* item : items_)
        widest = widest.expandedTo(item->sizeHint());
    return widest;
}

int ChipFlowLayout::heightForWidth(int width) const {
    return static_cast<int>(std::ceil(arrange(width).size.height()));
}

void ChipFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const ChipFlow::Arrangement arrangement = arrange(rect.width());
    for (std::size_t index = 0; index < items_.size(); ++index) {
        const QPointF origin = arrangement.origins[index];
        // Origins are rounded to the nearest pixel and offset by the layout rectangle's top-left
        // corner. Items keep their hint size whatever width they are given.
        const QPoint topLeft = rect.topLeft() + QPoint(static_cast<int>(std::lround(origin.x())),
                                                       static_cast<int>(std::lround(origin.y())));
        items_[index]->setGeometry(QRect(topLeft, items_[index]->sizeHint()));
    }
}

} // namespace quillmark
