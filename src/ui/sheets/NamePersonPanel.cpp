/*
 * Builds the modal naming dialog around a NamePersonCanvas and a name field, and turns Save into a
 * NamePersonChoice holding the trimmed name and a face print. Name edits and canvas selection
 * changes both run refreshSave, which keeps Save enabled only while no print task runs and the
 * naming rules allow a save. A picked face saves at once with its stored print. A drawn box has
 * its print computed on a worker through printTask_, and the panel accepts when the print arrives.
 * done() lets only the first ending through, cancels a pending print and keeps the choice only
 * when accepted.
 */
#include "ui/sheets/NamePersonPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/NamePersonCanvas.h"
#include "ui/sheets/NamingCanvasGeometry.h"

namespace quillmark {

namespace {

constexpr int panelWidth = 760;  // points
constexpr int panelHeight = 700; // points
constexpr int padding = 22;      // points
constexpr int rowSpacing = 12;   // points

const QString privacyLine =
    QStringLiteral("Quillmark will label matching faces in this project. Stays on this computer.");

// The print of a drawn box's crop; none when the crop is too small or no
// print comes of it.
std::optional<LocalMediaTagger::FacePrint> drawnPrint(const QImage& picture,
                                                      const vision::NormalizedRect& box) {
    // A box whose crop comes back empty yields no print, and so no save.
    const auto crop = LocalMediaTagger::cropFace(picture, box);
    if (!crop)
        return std::nullopt;
    return LocalMediaTagger::featurePrint(*crop);
}

} // namespace

NamePersonPanel::NamePersonPanel(const NamingPicture& picture, const std::string& name, QWidget* parent)
    : QDialog(parent), picture_(picture) {
    setWindowTitle(QStringLiteral("Name this person"));
    // CustomizeWindowHint with only the title and close hints leaves the window a title and a
    // close button and no other window controls.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(panelWidth, panelHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(rowSpacing);
    column->addWidget(
        new StudioText(privacyLine, studioFont(13, QFont::Normal, 0.2), StudioRole::muted, 0, this));
    const QString instruction = naming::instruction(!picture_.faces.empty());
    column->addWidget(new StudioText(instruction, studioFont(13, QFont::Medium), StudioRole::ink, 0, this));

    canvas_ = new NamePersonCanvas(picture_.image, picture_.faces, this);
    // Stretch 1 gives the canvas all the height the fixed 700-pt panel has left after the text
    // rows, field and buttons.
    column->addWidget(canvas_, 1);

    nameField_ = new QLineEdit(QString::fromStdString(name), this);
    nameField_->setPlaceholderText(QStringLiteral("Name"));
    nameField_->setAccessibleName(QStringLiteral("Name"));
    column->addWidget(nameField_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addSpacing(8);
    buttons->addStretch(1);
    cancel_ = new StudioGhostButton(
        QStringLiteral("Cancel"), [this] { reject(); }, this);
    cancel_->setMutedTitle(true);
    save_ = new StudioPrimaryButton(
        QStringLiteral("Save"), QString(), false, [this] { save(); }, this);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    // Every keystroke re-checks Save, so clearing the name to spaces disables it at once.
    connect(nameField_, &QLineEdit::textChanged, this, &NamePersonPanel::refreshSave);
    connect(canvas_, &NamePersonCanvas::selectionChanged, this, [this] {
        // Right after a pick or a box the user types the name.
        if (canvas_->selectedFace() || canvas_->drawn())
            nameField_->setFocus(Qt::OtherFocusReason);
        refreshSave();
    });
    refreshSave();
    applyColours();
}

void NamePersonPanel::refreshSave() {
    // Save stays disabled while a print is being computed, so a second press cannot start another
    // task. With the name "  Ana " and face 0 picked it is enabled.
    save_->setEnabled(!printTask_.isActive() &&
                      naming::canSave(nameField_->text(), canvas_->selectedFace(), canvas_->drawn()));
}

void NamePersonPanel::save() {
    // ended_ stops a save after the panel has closed; the active-task check stops a duplicate save
    // while a print is pending.
    if (ended_ || printTask_.isActive())
        return;
    const QString trimmed = nameField_->text().trimmed();
    if (trimmed.isEmpty())
        return;
    const std::string chosenName = trimmed.toStdString();
    const auto face = canvas_->selectedFace();
    // A picked face inside the faces list wins over any drawn box, and its stored printData is
    // used without computing anything.
    if (face && *face >= 0 && *face < static_cast<int>(picture_.faces.size())) {
        choice_ = NamePersonChoice{chosenName, picture_.faces[*face].printData};
        accept();
        return;
    }
    const auto box = canvas_->drawn();
    if (!box)
        return;
    // The print of a drawn box is a network pass over its crop: it runs on a
    // worker, and the panel saves when it arrives (if it is still open).
    printTask_.start(
        [image = picture_.image, box = *box](const TaskTicket&) { return drawnPrint(image, box); },
        [this, chosenName](std::optional<LocalMediaTagger::FacePrint> print) {
            // Save is re-checked before any early return, so the button always reflects the
            // finished task.
            refreshSave();
            // A missing or empty print leaves the panel open with no choice, and the ended_ check
            // keeps a late result from touching a closed panel.
            if (!print || print->empty() || ended_)
                return;
            choice_ = NamePersonChoice{chosenName, std::move(*print)};
            accept();
        },
        [this](std::exception_ptr) { refreshSave(); });
    // Just after the start the task is active, so this disables Save until the print comes back.
    refreshSave();
}

void NamePersonPanel::done(int result) {
    // Only the first of Save, Cancel or close ends the panel.
    if (ended_)
        return;
    ended_ = true;
    // Cancelling here keeps a print that is still computing from accepting a panel that has
    // already ended.
    printTask_.cancel();
    // Any ending other than Accepted drops the choice, so Cancel, Escape and close all give none.
    if (result != Accepted)
        choice_.reset();
    QDialog::done(result);
}

void NamePersonPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and Enter save only when Save is enabled, and both are always consumed, so
        // QDialog's own Return handling never runs.
        if (save_->isEnabled())
            save();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NamePersonPanel::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioPalette::canvas());
}

void NamePersonPanel::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // A palette change, such as a switch between light and dark appearance, reapplies the field's
    // colours.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void NamePersonPanel::applyColours() {
    QPalette colours = nameField_->palette();
    colours.setColor(QPalette::Text, StudioPalette::ink());
    colours.setColor(QPalette::Base, StudioPalette::card());
    colours.setColor(QPalette::Highlight, StudioPalette::accent());
    nameField_->setPalette(colours);
    update();
}

std::optional<NamePersonChoice> runNamePersonPanel(const NamingPicture& picture, const std::string& name,
                                                   QWidget* parent) {
    NamePersonPanel panel(picture, name, parent);
    // The panel is a local on the stack: exec blocks until it ends, and the choice is read before
    // the panel is destroyed.
    panel.setWindowModality(Qt::ApplicationModal);
    panel.show();
    panel.raise();
    panel.activateWindow();
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    return panel.choice();
}

} // namespace quillmark
