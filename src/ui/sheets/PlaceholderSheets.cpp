#include "ui/sheets/PlaceholderSheets.h"

#include <QCloseEvent>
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
    buttons->addWidget(new StudioGhostButton(
        closeTitle, [this] { reject(); }, this));
    column->addLayout(buttons);
}

void PlaceholderSheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioPalette::canvas());
}

PlaceholderSheet* makeRescueDisclosurePlaceholder(bool staysOnThisComputer, QWidget* parent) {
    const QString body = staysOnThisComputer
                             ? QStringLiteral("Rescue redraws this still with the creative model on this "
                                              "computer. It cannot be confirmed in this build yet.")
                             : QStringLiteral("Rescue sends this still to the image-edit service. It cannot "
                                              "be confirmed in this build yet.");
    return new PlaceholderSheet(QStringLiteral("Rescue"), QStringLiteral("Before Rescue"), body,
                                QStringLiteral("Cancel"), parent);
}

SettingsWindowPlaceholder::SettingsWindowPlaceholder(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Settings"));
    setMinimumSize(smallestSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(8);
    column->addWidget(eyebrowLabel(QStringLiteral("Settings"), this));
    column->addWidget(sheetTitleLabel(QStringLiteral("Studio settings"), this));
    column->addWidget(
        sheetBodyLabel(QStringLiteral("The studio's settings are not part of this build yet."), true, this));
    column->addStretch(1);
}

void SettingsWindowPlaceholder::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioPalette::canvas());
}

void SettingsWindowPlaceholder::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace quillmark
