/*
 * Builds plain dialogs with an eyebrow, a title, a wrapped body and a right-aligned closing
 * button, plus two factories that fill them with fixed export and share texts. The only way out is
 * reject, so these sheets never report a choice.
 */
#include "ui/sheets/PlaceholderSheets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {

PlaceholderSheet::PlaceholderSheet(const QString& eyebrow, const QString& title, const QString& body,
                                   const QString& closeTitle, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setMinimumWidth(480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addWidget(eyebrowLabel(eyebrow, this));
    column->addWidget(sheetTitleLabel(title, this));
    column->addWidget(sheetBodyLabel(body, true, this));
    column->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The button closes through reject(), the same path QDialog takes for Escape, so callers
    // always see the sheet as cancelled.
    buttons->addWidget(new StudioGhostButton(
        closeTitle, [this] { reject(); }, this));
    column->addLayout(buttons);
}

void PlaceholderSheet::paintEvent(QPaintEvent*) {
    // Fills the whole rect with the canvas colour on every paint, covering the default dialog
    // background.
    QPainter(this).fillRect(rect(), StudioPalette::canvas());
}

// With a parent, the sheet is deleted along with it through Qt parenting; with none, the caller
// must delete it.
PlaceholderSheet* makeExportSheetPlaceholder(QWidget* parent) {
    return new PlaceholderSheet(QStringLiteral("Export"), QStringLiteral("Export the pack"),
                                QStringLiteral("The pack's export choices are not part of this build yet."),
                                QStringLiteral("Close"), parent);
}

PlaceholderSheet* makeShareSheetPlaceholder(QWidget* parent) {
    return new PlaceholderSheet(QStringLiteral("Share"), QStringLiteral("Share pack"),
                                QStringLiteral("The Share folder's choices are not part of this build yet."),
                                QStringLiteral("Close"), parent);
}

} // namespace quillmark
