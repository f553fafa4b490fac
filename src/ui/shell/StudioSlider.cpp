/*
 * Maps a real-valued range onto an integer slider at 1000 positions per unit, and adds an
 * accessibility interface that reports the real value. User moves emit valueEdited with the real
 * value, while setRealValue moves the slider without emitting it. The first slider built installs
 * the accessibility factory once per process.
 */
#include "ui/shell/StudioSlider.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

#include "ui/shell/StudioPalette.h"

namespace quillmark {
namespace {
// Positions per unit of the real range: fine enough to read as continuous.
constexpr double stepsPerUnit = 1000;

// The slider as assistive technology sees it: its value is the real value,
// read as a whole percentage; setting it moves the slider as the user would.
class StudioSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit StudioSliderAccessible(StudioSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text type) const override {
        // A real value of 0.257 reads as 26%.
        if (type == QAccessible::Value)
            return QStringLiteral("%1%").arg(std::lround(slider()->realValue() * 100));
        return QAccessibleWidget::text(type);
    }
    QVariant currentValue() const override { return slider()->realValue(); }
    void setCurrentValue(const QVariant& value) override {
        // Goes through setValue with showing_ clear, so it emits valueEdited like a user move;
        // QSlider bounds the value to its range.
        slider()->setValue(static_cast<int>(std::lround(value.toDouble() * stepsPerUnit)));
    }
    QVariant maximumValue() const override { return slider()->maximumReal(); }
    QVariant minimumValue() const override { return slider()->minimumReal(); }
    QVariant minimumStepSize() const override { return slider()->singleStep() / stepsPerUnit; }

  private:
    StudioSlider* slider() const { return static_cast<StudioSlider*>(widget()); }
};

QAccessibleInterface* makeAccessible(const QString& className, QObject* object) {
    // Matches the exact meta class name only. Any other object yields null, so other factories or
    // the default apply.
    if (className == QLatin1String("quillmark::StudioSlider") && object && object->isWidgetType())
        return new StudioSliderAccessible(static_cast<StudioSlider*>(object));
    return nullptr;
}

} // namespace

StudioSlider::StudioSlider(double minimum, double maximum, const QString& accessibleName, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), minimum_(minimum), maximum_(maximum) {
    static const bool installed = [] {
        QAccessible::installFactory(makeAccessible);
        return true;
    }();
    (void)installed;
    // With a range of 0 to 1 the slider runs from 0 to 1000; the single step of 10 moves 0.01 and
    // the page step moves 0.05.
    setRange(static_cast<int>(std::lround(minimum * stepsPerUnit)),
             static_cast<int>(std::lround(maximum * stepsPerUnit)));
    setSingleStep(10);
    setPageStep(50);
    setAccessibleName(accessibleName);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tint();
    connect(this, &QSlider::valueChanged, this, [this](int) {
        if (!showing_)
            emit valueEdited(realValue());
    });
}

double StudioSlider::realValue() const {
    return value() / stepsPerUnit;
}

void StudioSlider::setRealValue(double value) {
    // The flag keeps this move from emitting valueEdited. The value is clamped first, so 1.4 on a
    // 0 to 1 range sets 1000.
    showing_ = true;
    setValue(static_cast<int>(std::lround(std::clamp(value, minimum_, maximum_) * stepsPerUnit)));
    showing_ = false;
}

void StudioSlider::changeEvent(QEvent* event) {
    // The highlight is set explicitly, so it is reapplied when the application palette changes.
    if (event->type() == QEvent::ApplicationPaletteChange)
        tint();
    QSlider::changeEvent(event);
}

void StudioSlider::tint() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Highlight, StudioPalette::accent());
    setPalette(palette);
}

} // namespace quillmark
