/*
 * Proxies Fusion and redraws line-edit panels, menu frames, check-box indicators and menu
 * separators with the palette's Mid colour as the edge. Everything else passes to Fusion
 * unchanged.
 */
#include "ui/kit/StudioStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace quillmark {

StudioStyle::StudioStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void StudioStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    switch (element) {
    case PE_PanelLineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1-px pen is drawn inside the rect.
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setBrush(option->palette.base());
        // A frameless field (lineWidth 0) gets only its base fill. A framed one is edged in
        // Highlight when focused and in Mid otherwise.
        if (frame && frame->lineWidth > 0) {
            const bool focused = option->state & State_HasFocus;
            painter->setPen(QPen(option->palette.color(focused ? QPalette::Highlight : QPalette::Mid), 1));
        } else {
            painter->setPen(Qt::NoPen);
        }
        painter->drawRoundedRect(box, 3, 3);
        painter->restore();
        return;
    }
    case PE_FrameLineEdit:
        // The panel above draws the frame with the field.
        return;
    case PE_FrameMenu: {
        painter->save();
        painter->setPen(QPen(option->palette.color(QPalette::Mid), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    case PE_IndicatorCheckBox: {
        // Fusion draws the box first, then a Mid square is drawn over its edge. The right and
        // bottom come in by 1.5 so the outline stays within the rect.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->save();
        painter->setPen(QPen(option->palette.color(QPalette::Mid), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -1.5, -1.5));
        painter->restore();
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void StudioStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Only menu separators are redrawn. Every other control, and any option that is not a menu
    // item, goes to Fusion.
    if (element != CE_MenuItem || item == nullptr || item->menuItemType != QStyleOptionMenuItem::Separator) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    // Filling with the window colour first covers the whole item row before the line is drawn.
    painter->fillRect(option->rect, option->palette.window());
    painter->setPen(QPen(option->palette.color(QPalette::Mid), 1));
    const double y = option->rect.center().y() + 0.5;
    // The line runs 8 px in from each side, at the row's centre plus half a pixel.
    painter->drawLine(QPointF(option->rect.left() + 8, y), QPointF(option->rect.right() - 8, y));
    painter->restore();
}

} // namespace quillmark
