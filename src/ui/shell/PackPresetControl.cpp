/*
 * Implements the toolbar's pack preset button and control. The button is a click target whose only
 * visible content is its select label. The control keeps a copy of the pack, shows it on the
 * button and the popover through showPack, and turns the popover rows' signals into preset choices
 * and edited packs for its two callbacks. Row edits are computed by the rules from the stored
 * pack. The stored pack itself changes only when the owner calls setPack.
 */
#include "ui/shell/PackPresetControl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/kit/CountStepper.h"
#include "ui/kit/ToolbarSelectLabel.h"
#include "ui/shell/PackPresetControlRules.h"
#include "ui/shell/PackPresetPopover.h"

namespace quillmark {
namespace {

// A stepped signal's row index selects from this array, so that index must be from 0 to 2.
constexpr std::array<PackCountRow, 3> countRows{heroRow, stillRow, clipRow};

} // namespace

PackPresetButton::PackPresetButton(QWidget* parent)
    : QAbstractButton(parent), label_(new ToolbarSelectLabel("Pack", {}, this)) {
    // Mouse events pass through the label, so clicks reach the button.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
}

QSize PackPresetButton::sizeHint() const {
    return label_->sizeHint();
}

// Paints nothing itself, so all that shows is the label child.
void PackPresetButton::paintEvent(QPaintEvent*) {}

PackPresetControl::PackPresetControl(PackConfig pack, PresetSelected onSelect, PackChanged onChange,
                                     QWidget* parent)
    : QWidget(parent), onSelect_(std::move(onSelect)), onChange_(std::move(onChange)),
      button_(new PackPresetButton(this)), popover_(new PackPresetPopover(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, &PackPresetControl::toggle);

    // The row connections capture preset by value. They are made before pack_ is assigned, and
    // showPack then fills the rows.
    for (PresetRow* row : popover_->rows()) {
        const PackPreset preset = row->preset();
        connect(row->titleButton(), &QAbstractButton::clicked, this, [this, preset] {
            // Clicking the title of the current preset does nothing; any other preset goes to
            // onSelect_.
            if (preset != pack_.preset && onSelect_)
                onSelect_(preset);
        });
        connect(row, &PresetRow::stepped, this,
                [this, preset](int index, int direction) { step(preset, index, direction); });
        connect(row, &PresetRow::pieceToggled, this,
                [this, preset](PackIngredient piece, bool shownOn) { togglePiece(preset, piece, shownOn); });
    }
    pack_ = std::move(pack);
    showPack();
}

void PackPresetControl::setPack(const PackConfig& pack) {
    if (pack == pack_)
        return;
    pack_ = pack;
    showPack();
}

void PackPresetControl::showPack() {
    const SelectLabelText label = presetButtonLabel(pack_);
    button_->label()->setValue(QString::fromStdString(label.value));
    const QString summary = QString::fromStdString(pack_.summary());
    button_->setToolTip(summary);
    button_->setAccessibleName(QString::fromStdString(presetButtonAccessibleName(pack_)));
    button_->updateGeometry();
    popover_->showPack(pack_);
}

bool PackPresetControl::isOpen() const {
    return popover_->isVisible();
}

void PackPresetControl::toggle() {
    if (isOpen()) {
        popover_->hide();
        return;
    }
    popover_->showPack(pack_);
    // The wrapped texts decide the height at the popover's fixed width.
    popover_->resize(PackPresetPopover::popoverWidth,
                     popover_->heightForWidth(PackPresetPopover::popoverWidth));
    // The popover is placed 6 pixels below the button's bottom-left corner, in global coordinates.
    QPoint at = button_->mapToGlobal(QPoint(0, button_->height() + 6));
    if (const QScreen* screen = button_->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the popover's right edge inside the screen's available area; the max pins it to
        // the left edge when the popover is wider than the area. Example: right() 1439, width 320,
        // x 1300 gives clamp(1300, 0, 1119) = 1119.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popover_->width())));
    }
    popover_->move(at);
    popover_->show();
}

void PackPresetControl::step(PackPreset row, int rowIndex, int direction) {
    const CountAdjustment adjustment = adjustCount(pack_, row, countRows[rowIndex], direction);
    report(adjustment.select, adjustment.change);
}

void PackPresetControl::togglePiece(PackPreset row, PackIngredient piece, bool shownOn) {
    const CountAdjustment adjustment = quillmark::togglePiece(pack_, row, piece, shownOn);
    report(adjustment.select, adjustment.change);
}

// The preset choice goes out before the change, so the owner sees the switch before the edited
// pack.
void PackPresetControl::report(const std::optional<PackPreset>& select, const PackConfig& change) {
    if (select && onSelect_)
        onSelect_(*select);
    if (onChange_)
        onChange_(change);
}

} // namespace quillmark
