#include "ui/shell/StudioSidebarFooter.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "ui/shell/StudioFont.h"
#include "ui/shell/StudioPalette.h"
#include "ui/shell/StudioSymbols.h"

namespace quillmark {

namespace {

constexpr const char* localOnlyHelp = "Today, the master is processed on this computer. When you run Rescue, "
                                      "Quillmark sends the picked still JPEG.";

// The sun or moon of the current appearance beside a small switch that is
// on for light; flipping it sets the model's appearance.
class AppearanceSwitch : public QAbstractButton {
  public:
    AppearanceSwitch(AppState& state, QWidget* parent) : QAbstractButton(parent), state_(state) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName("Appearance");
        follow();
        connect(&state_, &AppState::appearanceChanged, this, &AppearanceSwitch::follow);
        connect(this, &QAbstractButton::clicked, this, [this](bool light) {
            state_.setAppearance(light ? QuillmarkAppearance::light : QuillmarkAppearance::dark);
        });
    }

    QSize sizeHint() const override { return QSize(16 + 6 + 26, 16); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool light = isChecked();
        drawStudioSymbol(painter, light ? "sun.max" : "moon", QRectF(0, 1.5, 13, 13), StudioPalette::ink());
        const QRectF track(22, 2, 24, 12);
        painter.setPen(QPen(StudioPalette::outline(), 1));
        painter.setBrush(light ? StudioPalette::gold() : StudioPalette::track());
        painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        const QPointF knob(light ? track.right() - 6 : track.left() + 6, track.center().y());
        painter.setPen(Qt::NoPen);
        // White on the gold of light; the ink of dark, so the knob shows on the dark track.
        painter.setBrush(light ? StudioPalette::card() : StudioPalette::ink());
        painter.drawEllipse(knob, 4.5, 4.5);
    }

  private:
    void follow() {
        const bool light = state_.appearance() == QuillmarkAppearance::light;
        setChecked(light);
        setText(light ? "Light" : "Dark");
        setAccessibleDescription(text());
        update();
    }

    AppState& state_;
};

// A small muted dot and "On this computer".
class LocalOnlyMark : public QWidget {
  public:
    explicit LocalOnlyMark(QWidget* parent) : QWidget(parent) {
        setToolTip(localOnlyHelp);
        setAccessibleName(localOnlyHelp);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(studioFont(11));
        return QSize(6 + 6 + metrics.horizontalAdvance(text()) + 1, metrics.height());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(StudioPalette::muted());
        painter.drawEllipse(QRectF(0, height() / 2.0 - 3, 6, 6));
        painter.setFont(studioFont(11));
        painter.setPen(StudioPalette::muted());
        painter.drawText(rect().adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

  private:
    static QString text() { return QStringLiteral("On this computer"); }
};

} // namespace

QWidget* makeStudioSidebarFooter(AppState& state, QWidget* parent) {
    auto* footer = new QWidget(parent);
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(16, 0, 16, 14);
    column->setSpacing(10);
    auto* toggle = new AppearanceSwitch(state, footer);
    auto* mark = new LocalOnlyMark(footer);
    column->addWidget(toggle, 0, Qt::AlignLeft);
    column->addWidget(mark, 0, Qt::AlignLeft);
    QObject::connect(&state, &AppState::appearanceChanged, mark, qOverload<>(&QWidget::update));
    return footer;
}

} // namespace quillmark
