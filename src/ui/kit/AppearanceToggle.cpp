/*
 * Draws a sun or moon symbol beside a mini StudioSwitch and flips between light and dark on a left
 * click or on Space, Return or Enter. setOn stores the new value and emits appearanceEdited, while
 * setAppearance only shows it; showValue pushes the value into the switch, the repaint and
 * assistive technology. When the toggle is built from AppState, the model's signals are wired both
 * ways. A factory installed once per process presents the whole widget as a single check box.
 */
#include "ui/kit/AppearanceToggle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/AppState.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSwitch.h"
#include "ui/kit/StudioSymbols.h"

namespace quillmark {
namespace {

// The symbol and the switch read as one element: a check box named
// "Appearance", checked for light, with the look as its value.
class AppearanceToggleAccessible : public QAccessibleWidget {
  public:
    explicit AppearanceToggleAccessible(AppearanceToggle* toggle)
        : QAccessibleWidget(toggle, QAccessible::CheckBox) {}

    // No children are reported, so the inner switch never appears to assistive technology as a
    // second element.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Name)
            return QStringLiteral("Appearance");
        if (type == QAccessible::Value)
            return toggle()->valueText();
        return QAccessibleWidget::text(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        // Checked mirrors isOn, so a checked box means light.
        state.checked = toggle()->isOn();
        return state;
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::toggleAction()}; }
    void doAction(const QString& name) override {
        // The accessible toggle goes through setOn, so it emits appearanceEdited exactly as a
        // click does.
        if (name == QAccessibleActionInterface::toggleAction())
            toggle()->setOn(!toggle()->isOn());
    }

  private:
    AppearanceToggle* toggle() const { return static_cast<AppearanceToggle*>(widget()); }
};

// Only objects whose reported class name matches this one get the interface; returning null lets
// Qt try its other factories.
QAccessibleInterface* makeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("quillmark::AppearanceToggle") && object && object->isWidgetType())
        return new AppearanceToggleAccessible(static_cast<AppearanceToggle*>(object));
    return nullptr;
}

void installAccessibility() {
    // The static's initialiser runs only once, so the factory is installed on the first toggle
    // built and skipped for every later one.
    static const bool installed = [] {
        QAccessible::installFactory(makeAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

AppearanceToggle::AppearanceToggle(QuillmarkAppearance appearance, bool compact, QWidget* parent)
    : QWidget(parent), appearance_(appearance), compact_(compact),
      switch_(new StudioSwitch(StudioSwitch::Size::mini, this)) {
    installAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The whole toggle takes focus and clicks; the switch only shows the state.
    switch_->setFocusPolicy(Qt::NoFocus);
    switch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The switch is sized once here; resizeEvent only moves it.
    switch_->resize(switch_->sizeHint());
    setToolTip(QStringLiteral("Appearance"));
    // Pushes the starting value into the switch and its label before the widget is first shown.
    showValue();
}

AppearanceToggle::AppearanceToggle(AppState& state, bool compact, QWidget* parent)
    : AppearanceToggle(state.appearance(), compact, parent) {
    // A flip is written to the model, and the model's change signal then calls setAppearance. That
    // call returns early because the value already matches, which ends the round trip.
    connect(this, &AppearanceToggle::appearanceEdited, &state,
            [&state](QuillmarkAppearance appearance) { state.setAppearance(appearance); });
    connect(&state, &AppState::appearanceChanged, this,
            [this, &state] { setAppearance(state.appearance()); });
}

void AppearanceToggle::setAppearance(QuillmarkAppearance appearance) {
    // An unchanged value returns early, so there is no repaint and no accessibility event, and
    // echoes coming back from the model stop here.
    if (appearance == appearance_)
        return;
    appearance_ = appearance;
    showValue();
}

void AppearanceToggle::setOn(bool on) {
    const auto wanted = on ? QuillmarkAppearance::light : QuillmarkAppearance::dark;
    setAppearance(wanted);
    // This emits even when the value was already shown, unlike setAppearance, so every user flip
    // is reported.
    emit appearanceEdited(wanted);
}

QString AppearanceToggle::symbolName() const {
    return isOn() ? QStringLiteral("sun.max") : QStringLiteral("moon");
}

QString AppearanceToggle::valueText() const {
    return isOn() ? QStringLiteral("Light") : QStringLiteral("Dark");
}

void AppearanceToggle::showValue() {
    switch_->setChecked(isOn());
    switch_->setAccessibleName(valueText());
    update();
    // The value-change event is built only while assistive technology is listening.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, valueText());
        QAccessible::updateAccessibility(&event);
    }
}

QSize AppearanceToggle::sizeHint() const {
    const QSize control = switch_->sizeHint();
    // The width is the symbol frame, the gap and the switch, so a compact toggle is 16 + 6 + the
    // switch's width. The height is never below 18.
    return {symbolFrameWidth() + spacing() + control.width(), std::max(control.height(), 18)};
}

void AppearanceToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double side = symbolPointSize();
    // The symbol square is centred in its frame. For a compact toggle it starts (16 − 13) / 2 =
    // 1.5 from the left and is centred vertically in the widget's height.
    const QRectF box((symbolFrameWidth() - side) / 2, (height() - side) / 2, side, side);
    drawStudioSymbol(painter, symbolName().toStdString(), box, StudioPalette::ink(), 1.8);
}

void AppearanceToggle::resizeEvent(QResizeEvent* event) {
    // Places the switch just past the symbol frame and the gap, centred vertically.
    switch_->move(symbolFrameWidth() + spacing(), (height() - switch_->height()) / 2);
    QWidget::resizeEvent(event);
}

void AppearanceToggle::changeEvent(QEvent* event) {
    // The widget repaints on palette changes because paintEvent reads StudioPalette::ink() each
    // time it draws.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}

void AppearanceToggle::keyPressEvent(QKeyEvent* event) {
    // Space, Return and Enter flip the value and are not passed on; every other key goes to
    // QWidget.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        setOn(!isOn());
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppearanceToggle::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setOn(!isOn());
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace quillmark
