/*
 * A symbol-only square button. It replaces the base's label painting with a symbol from the studio
 * table, centred and drawn in ink. The help text is stored for both the tooltip and accessibility.
 */
#include "ui/kit/StudioIconButton.h"

#include <QEvent>
#include <QPainter>

#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSymbols.h"

namespace quillmark {
namespace {
// A 13-point symbol drawn semibold.
constexpr double symbolSide = 13;
constexpr double symbolWeight = 2.0;
} // namespace

StudioIconButton::StudioIconButton(QString systemImage, const QString& help, std::function<void()> action,
                                   QWidget* parent)
    : StudioPlainButton(QString(), parent), systemImage_(std::move(systemImage)) {
    setToolTip(help);
    setAccessibleName(help);
    // The fixed 30-pt square overrides the base's Fixed policy, which otherwise sizes from text
    // and padding; no title is ever set here.
    setFixedSize(side, side);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void StudioIconButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        setTextColor(StudioPalette::ink());
    StudioPlainButton::changeEvent(event);
}

void StudioIconButton::paintLabel(QPainter& painter) {
    // Example: in the 30-pt square the 13-pt box starts at (30 − 13) / 2 = 8.5 on both axes.
    const QRectF box((width() - symbolSide) / 2, (height() - symbolSide) / 2, symbolSide, symbolSide);
    // No capsule or title is drawn here; the painter opacity set by the base still dims the symbol
    // while it is pressed.
    drawStudioSymbol(painter, systemImage_.toStdString(), box, StudioPalette::ink(), symbolWeight);
}

} // namespace quillmark
