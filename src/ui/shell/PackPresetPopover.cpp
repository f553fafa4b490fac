/*
 * Builds the preset popover: a fixed-width frame holding a note and one PresetRow per preset, each
 * row with a title button, three bounded count steppers and one chip per piece. showPack hands the
 * same pack to every row, and each row draws either that pack or its own preset's defaults through
 * rowPack. Rows never change the pack themselves. A stepper press becomes stepped(rowIndex,
 * direction) and a chip press becomes pieceToggled(piece, shownOn), and what a row shows changes
 * only when showPack is called again. Chips and steppers get their assistive-technology interfaces
 * from a factory installed on first use.
 */
#include "ui/shell/PackPresetPopover.h"

#include <tuple>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/foundation/RawValues.h"
#include "ui/kit/ControlOutline.h"
#include "ui/kit/CountStepper.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/kit/StudioToolbarRoleText.h"
#include "ui/shell/PackPresetControlRules.h"

namespace quillmark {
namespace {

// An entry's index is the rowIndex that PresetRow::stepped reports and its place in
// PresetRow::steppers(): 0 heroes, 1 stills, 2 clips.
constexpr std::array<PackCountRow, 3> countRows{heroRow, stillRow, clipRow};

// A chip that is on uses the medium weight, so its width depends on its state, which is why setOn
// asks for new geometry.
QFont chipFont(bool on) {
    return studioMonoFont(11, on ? QFont::Medium : QFont::Normal);
}

// A chip as assistive technology reads it: a button named after its row and
// piece, whose value is "On" or "Off" and which is selected while on.
class PieceChipAccessible : public QAccessibleWidget {
  public:
    explicit PieceChipAccessible(PieceChip* chip) : QAccessibleWidget(chip, QAccessible::Button) {}

    // The Value text comes from the chip's own on flag; every other text, such as the name
    // PresetRow sets, comes from the widget as usual.
    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value)
            return chip()->isOn() ? QStringLiteral("On") : QStringLiteral("Off");
        return QAccessibleWidget::text(type);
    }
    // The chip is reported as selectable and as selected while on, so screen readers can announce
    // its state even though the button is never made checkable.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = chip()->isOn();
        return state;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    // Only the press action is offered, and it goes through click(), so an assistive press emits
    // clicked and reaches PresetRow the same way a mouse press does.
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::pressAction())
            chip()->click();
    }

  private:
    PieceChip* chip() const { return static_cast<PieceChip*>(widget()); }
};

// This factory answers only for PieceChip widgets; returning nullptr for every other class leaves
// them to other factories and Qt's default interfaces.
QAccessibleInterface* makeChipAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("quillmark::PieceChip") && object && object->isWidgetType())
        return new PieceChipAccessible(static_cast<PieceChip*>(object));
    return nullptr;
}

void installChipAccessibility() {
    // The static's initializer runs once, on the first chip built, so the factory and the stepper
    // accessibility are installed a single time however many rows and chips exist.
    static const bool installed = [] {
        QAccessible::installFactory(makeChipAccessible);
        CountStepper::installAccessibility();
        return true;
    }();
    (void)installed;
}

// The gold checkmark of the current preset, 2 points below the row's top.
class PresetCheckmark : public QWidget {
  public:
    // Mouse events pass through, so a click on the checkmark lands on the title button beneath it.
    explicit PresetCheckmark(QWidget* parent) : QWidget(parent) {
        setFixedSize(12, 14);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 12 by 12 symbol is drawn from y 2, which fills the 14-high widget to its bottom and
        // gives the 2-point drop.
        drawStudioSymbol(painter, "checkmark", QRectF(0, 2, 12, 12), StudioPalette::gold(), 2.4);
    }
};

// A count stepper whose button at a bound is off: drawn muted, and its
// presses (and arrow keys and assistive steps) report nothing.
class BoundedStepper : public CountStepper {
  public:
    BoundedStepper(const QString& title, const PackCountRow& row, QWidget* parent)
        : CountStepper(title, parent), row_(row) {}

    // Example with stillRow, which runs from 0 to 240: at 0 only plus can step, and at 240 only
    // minus can. The test reads the stepper's shown value, so the bounds follow whatever showPack
    // last set.
    bool canStep(int direction) const { return direction < 0 ? value() > row_.lower : value() < row_.upper; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        CountStepper::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Each button that cannot step is painted over what CountStepper drew: a card-coloured
        // rounded box with an outline and a muted symbol inset 6 pixels. A button that can still
        // step keeps the base drawing.
        for (const auto& [box, symbol, direction] :
             {std::tuple{minusRect(), "minus", -1}, std::tuple{plusRect(), "plus", +1}}) {
            if (canStep(direction))
                continue;
            painter.setPen(Qt::NoPen);
            painter.setBrush(StudioPalette::card());
            painter.drawRoundedRect(QRectF(box), 5, 5);
            drawControlOutline(painter, box, 5);
            drawStudioSymbol(painter, symbol, QRectF(box).adjusted(6, 6, -6, -6), StudioPalette::muted(),
                             2.0);
        }
    }

  private:
    PackCountRow row_;
};

} // namespace

PieceChip::PieceChip(PackIngredient piece, QWidget* parent) : QAbstractButton(parent), piece_(piece) {
    installChipAccessibility();
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PieceChip::setOn(bool on) {
    // The early return skips the relayout and the accessibility event when showPack sets a chip to
    // the state it already shows.
    if (on == on_)
        return;
    on_ = on;
    updateGeometry();
    update();
    // Only the selected flag is announced as changed, matching what PieceChipAccessible::state
    // reports, and nothing is sent while no assistive client is active.
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QSize PieceChip::sizeHint() const {
    const QFontMetrics metrics(chipFont(on_));
    // The chip is the text in the state's font plus 14 pixels of width and 6 of height; for
    // example, text 40 wide and 15 high gives a 54 by 21 chip.
    return {metrics.horizontalAdvance(text()) + 14, metrics.height() + 6};
}

void PieceChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pressed chip fades to 0.72 opacity. The half-pixel inset keeps the 1-pixel outline on
    // whole pixels, and a radius of half the height rounds the ends into a capsule.
    painter.setOpacity(isDown() ? 0.72 : 1.0);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    painter.setBrush(on_ ? QBrush(StudioPalette::track()) : QBrush(Qt::NoBrush));
    painter.setPen(QPen(on_ ? StudioPalette::outline() : StudioPalette::rule(), 1));
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setFont(chipFont(on_));
    painter.setPen(on_ ? StudioPalette::ink() : StudioPalette::muted());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

// The button's text is its accessible name, while the title and description labels, transparent to
// the mouse, draw what is seen, so the whole area stays one click target.
PresetTitleButton::PresetTitleButton(PackPreset preset, QWidget* parent)
    : QAbstractButton(parent), checkmark_(new PresetCheckmark(this)) {
    setCursor(Qt::PointingHandCursor);
    setText(QString::fromUtf8(presetShortName(preset)));
    setAccessibleName(text());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new RoleText(StudioRole::ink, studioSerifFont(14, QFont::Medium), this);
    title->setText(text());
    auto* description = new RoleText(StudioRole::ink, studioFont(12), this);
    description->setRole(StudioRole::ink, 0.78);
    description->setText(QString::fromUtf8(presetDescription(preset)));
    description->setWordWrap(true);
    for (QWidget* label : {static_cast<QWidget*>(title), static_cast<QWidget*>(description)}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    row->addSpacing(8);
    row->addWidget(checkmark_, 0, Qt::AlignTop);
    checkmark_->hide();
}

void PresetTitleButton::setCurrent(bool current) {
    current_ = current;
    // The checkmark keeps its place while hidden, so rows line up.
    QSizePolicy policy = checkmark_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    checkmark_->setSizePolicy(policy);
    checkmark_->setVisible(current);
}

void PresetTitleButton::paintEvent(QPaintEvent*) {}

PresetRow::PresetRow(PackPreset preset, QWidget* parent)
    : QWidget(parent), preset_(preset), title_(new PresetTitleButton(preset, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addWidget(title_);

    auto* counts = new QHBoxLayout;
    counts->setSpacing(8);
    for (std::size_t index = 0; index < countRows.size(); ++index) {
        const QString label = QString::fromUtf8(countLabel(countRows[index]));
        auto* stepper = new BoundedStepper(label, countRows[index], this);
        stepper->setAccessibleName(QString::fromStdString(rowAccessibleName(preset, label.toStdString())));
        // The lambda keeps the stepper's index so the control can look the row up in countRows. A
        // press the stepper cannot make at its current bound is dropped here, so nothing is
        // emitted at a bound.
        connect(stepper, &CountStepper::stepped, this, [this, stepper, index](int direction) {
            if (stepper->canStep(direction))
                emit stepped(static_cast<int>(index), direction);
        });
        counts->addWidget(stepper);
        steppers_[index] = stepper;
    }
    column->addLayout(counts);

    auto* pieces = new QHBoxLayout;
    pieces->setSpacing(6);
    for (PackIngredient piece : allCases<PackIngredient>()) {
        auto* chip = new PieceChip(piece, this);
        // The chip's label depends on the preset, so the same piece may read differently from row
        // to row. Its accessible name adds the preset, as in "Press Kit 9:16".
        const std::string label(ingredientLabel(piece, preset));
        chip->setText(QString::fromStdString(label));
        chip->setAccessibleName(QString::fromStdString(rowAccessibleName(preset, label)));
        // The chip is never made checkable, so a click leaves its on flag alone and reports the
        // state shown at the press. The chip changes only when showPack is called with the updated
        // pack.
        connect(chip, &QAbstractButton::clicked, this,
                [this, chip] { emit pieceToggled(chip->piece(), chip->isOn()); });
        pieces->addWidget(chip);
        chips_.push_back(chip);
    }
    pieces->addStretch();
    column->addLayout(pieces);
}

void PresetRow::showPack(const PackConfig& pack) {
    // rowPack gives the pack itself for the current preset's row and that row's defaults for every
    // other row, so only one row shows the live counts and pieces.
    const PackConfig shown = rowPack(pack, preset_);
    // paintEvent reads isCurrent from the title button to choose between the filled, outlined card
    // and the plain border.
    title_->setCurrent(preset_ == pack.preset);
    for (std::size_t index = 0; index < countRows.size(); ++index)
        steppers_[index]->setValue(shown.*countRows[index].count);
    for (PieceChip* chip : chips_)
        chip->setOn(shown.includes(chip->piece()));
    update();
}

void PresetRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool current = isCurrent();
    painter.setBrush(current ? QBrush(StudioPalette::card()) : QBrush(Qt::NoBrush));
    painter.setPen(QPen(current ? StudioPalette::outline() : StudioPalette::rule(), 1));
    painter.drawRoundedRect(box, 8, 8);
}

PackPresetPopover::PackPresetPopover(QWidget* parent) : QFrame(parent, Qt::Popup) {
    // A click on the control's button closes the popover and must not
    // reach the button again, which would reopen it at once.
    setAttribute(Qt::WA_NoMouseReplay);
    setFixedWidth(popoverWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    // Its height comes from the rows' heights at its one width
    // (PackPresetControl::toggle), not from their narrowest forms.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    auto* note = new RoleText(StudioRole::muted, studioFont(11, QFont::DemiBold), this);
    note->setText(presetPopoverNote);
    note->setWordWrap(true);
    column->addWidget(note);
    for (PackPreset preset : allCases<PackPreset>()) {
        auto* row = new PresetRow(preset, this);
        column->addWidget(row);
        rows_.push_back(row);
    }
}

// Every row gets the same pack and decides from its own preset whether to show it or its defaults.
void PackPresetPopover::showPack(const PackConfig& pack) {
    for (PresetRow* row : rows_)
        row->showPack(pack);
}

void PackPresetPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::panel());
    painter.setPen(QPen(StudioPalette::outline(), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace quillmark
