/*
 * Shows a 28-high row with a title on the left and minus, count and plus on the right. Clicks on
 * the buttons and the Up, Plus, Down and Minus keys call step, which only emits stepped with ±1.
 * The owner changes the count and calls setValue back, which repaints and tells assistive
 * technology. installAccessibility registers a factory that presents the row as a spin box with
 * increase and decrease actions.
 */
#include "ui/kit/CountStepper.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/kit/ControlOutline.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSymbols.h"

namespace quillmark {
namespace {

constexpr int buttonSide = 22;
constexpr int valueWidth = 34;
constexpr int rowHeight = 28;

// The stepper as assistive technology sees it: a spin box whose value is
// the count, with increase and decrease actions. Setting a value directly
// does nothing, as only whole steps are offered.
class CountStepperAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit CountStepperAccessible(CountStepper* stepper)
        : QAccessibleWidget(stepper, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name)
            return stepper()->accessibleName().isEmpty() ? stepper()->title() : stepper()->accessibleName();
        if (type == QAccessible::Value)
            return QString::number(stepper()->value());
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return stepper()->value(); }
    // A set value is ignored, so assistive technology can only step the count, never type one.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::increaseAction())
            stepper()->step(+1);
        else if (name == QAccessibleActionInterface::decreaseAction())
            stepper()->step(-1);
    }

  private:
    CountStepper* stepper() const { return static_cast<CountStepper*>(widget()); }
};

// Only objects whose class name is quillmark::CountStepper get this interface; all others get
// null, so Qt can try its other factories.
QAccessibleInterface* makeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("quillmark::CountStepper") && object && object->isWidgetType())
        return new CountStepperAccessible(static_cast<CountStepper*>(object));
    return nullptr;
}

} // namespace

CountStepper::CountStepper(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title_);
}

void CountStepper::installAccessibility() {
    // The static initialiser makes the factory install happen at most once, however often this is
    // called.
    static const bool installed = [] {
        QAccessible::installFactory(makeAccessible);
        return true;
    }();
    (void)installed;
}

void CountStepper::setValue(int value) {
    // An unchanged value returns early, with no repaint and no accessibility event.
    if (value == value_)
        return;
    value_ = value;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value_);
        QAccessible::updateAccessibility(&event);
    }
}

void CountStepper::step(int direction) {
    // Any negative direction becomes −1, and anything else, zero included, becomes +1.
    emit stepped(direction < 0 ? -1 : +1);
}

QRect CountStepper::plusRect() const {
    // The plus button is a 22-point square flush with the right edge and centred vertically.
    return {width() - buttonSide, (height() - buttonSide) / 2, buttonSide, buttonSide};
}

QRect CountStepper::minusRect() const {
    // Minus sits 22 + 34 = 56 to the left of plus. In a 200-wide row, plus starts at x 178 and
    // minus at x 122, leaving the count from 144 to 177.
    return plusRect().translated(-(buttonSide + valueWidth), 0);
}

QSize CountStepper::sizeHint() const {
    const int title = QFontMetrics(studioFont(12, QFont::Medium)).horizontalAdvance(title_);
    return {title + 16 + 2 * buttonSide + valueWidth, rowHeight};
}

void CountStepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(studioFont(12, QFont::Medium));
    painter.setPen(StudioPalette::ink());
    // The title is clipped to end 8 points before the minus button.
    painter.drawText(QRect(0, 0, minusRect().left() - 8, height()), Qt::AlignLeft | Qt::AlignVCenter, title_);

    for (const auto& [box, symbol] : {std::pair{minusRect(), "minus"}, std::pair{plusRect(), "plus"}}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(StudioPalette::card());
        painter.drawRoundedRect(QRectF(box), 5, 5);
        drawControlOutline(painter, box, 5);
        // The symbol is inset by 6 on every side, so it is drawn in a 10-point square.
        drawStudioSymbol(painter, symbol, QRectF(box).adjusted(6, 6, -6, -6), StudioPalette::ink(), 2.0);
    }
    painter.setFont(studioMonoFont(12, QFont::Medium));
    painter.setPen(StudioPalette::ink());
    painter.drawText(QRect(minusRect().right() + 1, 0, valueWidth, height()), Qt::AlignCenter,
                     QString::number(value_));
    if (hasFocus()) {
        // The keyboard steps the count, so the focus ring goes around it.
        painter.setPen(QPen(StudioPalette::accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring starts 3 past the minus button's right edge and is 30 wide. With minus at 122,
        // it spans 146 to 175, which is 2 inside each edge of the count area.
        const QRect count(minusRect().right() + 3, minusRect().top(), valueWidth - 4, buttonSide);
        // The 0.75 inset is half the 1.5 pen width, so the stroke stays inside the ring's box.
        painter.drawRoundedRect(QRectF(count).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }
}

void CountStepper::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Presses outside both buttons, including those on the title and the count, go to QWidget.
    if (minusRect().contains(point))
        step(-1);
    else if (plusRect().contains(point))
        step(+1);
    else
        QWidget::mousePressEvent(event);
}

void CountStepper::keyPressEvent(QKeyEvent* event) {
    // Up and Plus step up, Down and Minus step down, and every other key is passed to QWidget.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Plus:
        step(+1);
        return;
    case Qt::Key_Down:
    case Qt::Key_Minus:
        step(-1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace quillmark
