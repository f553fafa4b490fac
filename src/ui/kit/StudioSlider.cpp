/*
 * Maps a real-valued range onto QSlider's integer positions at 1000 steps per unit, paints it as a
 * track with a gold fill and a knob, and exposes it to assistive technology. setRealValue sets a
 * position while showing_ is raised, so the valueChanged handler stays silent. Any other change,
 * whether by mouse, keyboard or the accessibility interface, emits valueEdited with the real
 * value. The accessible factory is installed once, when the first slider is built.
 */
#include "ui/kit/StudioSlider.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include "ui/kit/ControlOutline.h"
#include "ui/kit/StudioPalette.h"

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
        // Multiplies the real value by 100 and rounds it, so 0.375 reads as "38%".
        if (type == QAccessible::Value)
            return QStringLiteral("%1%").arg(std::lround(slider()->realValue() * 100));
        return QAccessibleWidget::text(type);
    }
    QVariant currentValue() const override { return slider()->realValue(); }
    void setCurrentValue(const QVariant& value) override {
        // Goes through QSlider::setValue rather than setRealValue, so showing_ stays false and the
        // change is reported through valueEdited like a user's move.
        slider()->setValue(static_cast<int>(std::lround(value.toDouble() * stepsPerUnit)));
    }
    QVariant maximumValue() const override { return slider()->maximumReal(); }
    QVariant minimumValue() const override { return slider()->minimumReal(); }
    // A single step of 10 at 1000 steps per unit gives 0.01.
    QVariant minimumStepSize() const override { return slider()->singleStep() / stepsPerUnit; }

  private:
    StudioSlider* slider() const { return static_cast<StudioSlider*>(widget()); }
};

QAccessibleInterface* makeAccessible(const QString& className, QObject* object) {
    // Matches the meta-object class name with its namespace. Any other object gets nullptr, which
    // leaves it to Qt's other factories.
    if (className == QLatin1String("quillmark::StudioSlider") && object && object->isWidgetType())
        return new StudioSliderAccessible(static_cast<StudioSlider*>(object));
    return nullptr;
}

} // namespace

StudioSlider::StudioSlider(double minimum, double maximum, const QString& accessibleName, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), minimum_(minimum), maximum_(maximum) {
    // A function-local static runs the installation once per process, however many sliders are
    // built.
    static const bool installed = [] {
        QAccessible::installFactory(makeAccessible);
        return true;
    }();
    (void)installed;
    // For example, a range of 0 to 2 becomes positions 0 to 2000, and the single and page steps
    // become 0.01 and 0.05 of the real value.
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
    showing_ = true;
    // Clamps before scaling, so a value outside the range lands on an end. showing_ brackets the
    // call so the valueChanged handler emits nothing.
    setValue(static_cast<int>(std::lround(std::clamp(value, minimum_, maximum_) * stepsPerUnit)));
    showing_ = false;
}

void StudioSlider::paintEvent(QPaintEvent*) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    constexpr double trackHeight = 4;
    // A 4-pt track, inset 1 from each groove end and centred on the groove, shifted down half a
    // pixel.
    const QRectF track(groove.left() + 1, groove.center().y() - trackHeight / 2 + 0.5, groove.width() - 2,
                       trackHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioPalette::track());
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);
    drawControlOutline(painter, track.adjusted(-0.5, -0.5, 0.5, 0.5), trackHeight / 2 + 0.5);
    QRectF filled = track;
    // The gold part runs from the track's start to the knob's centre, so it grows with the value.
    filled.setRight(handle.center().x());
    painter.setBrush(StudioPalette::accent());
    painter.drawRoundedRect(filled, trackHeight / 2, trackHeight / 2);

    // The knob is at most 16 across, and smaller only when the style's handle is shorter.
    const double knob = std::min(16, handle.height());
    const QRectF knobBox(handle.center().x() - knob / 2 + 0.5, groove.center().y() - knob / 2 + 0.5, knob,
                         knob);
    // Focus shows as a thicker gold rim on the knob rather than as a separate ring.
    painter.setPen(
        QPen(hasFocus() ? StudioPalette::accent() : StudioPalette::outline(), hasFocus() ? 1.5 : 1));
    painter.setBrush(StudioPalette::card());
    painter.drawEllipse(knobBox.adjusted(0.5, 0.5, -0.5, -0.5));
}

void StudioSlider::changeEvent(QEvent* event) {
    // Only the application-wide change re-tints. PaletteChange, which tint()'s own setPalette
    // raises, just repaints.
    if (event->type() == QEvent::ApplicationPaletteChange)
        tint();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QSlider::changeEvent(event);
}

void StudioSlider::tint() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Highlight, StudioPalette::accent());
    setPalette(palette);
}

} // namespace quillmark
