/*
 * Builds a clip's transport row on a ClipPlaybackSession: play, stop, a speaker mark and a volume
 * slider. The buttons and slider call into the session, and every session change runs refresh,
 * which redraws the faces from the session's state for this bar's motionID_. Play calls the
 * onToggle its owner passes rather than the session. The prominent form uses the card colours with
 * no plate of its own; the other draws white symbols on a dark rounded plate.
 */
#include "ui/player/ClipTransportBar.h"

#include <algorithm>
#include <string>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionSlider>

#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioSlider.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/player/ClipTransportRules.h"

namespace quillmark {

namespace {
constexpr int buttonSide = 28;
constexpr double symbolPoints = 12;
constexpr double semiboldWeight = 2.0;
} // namespace

// A 28-point square button with one symbol: on the card fill with the
// outline colour when prominent, else on a faint white plate with a white edge.
class TransportButton : public StudioPlainButton {
  public:
    TransportButton(bool prominent, QWidget* parent) : StudioPlainButton({}, parent), prominent_(prominent) {
        setFixedSize(buttonSide, buttonSide);
    }
    void setSymbol(const std::string& symbol) {
        // Skipping an unchanged symbol spares a repaint on each session change.
        if (symbol == symbol_)
            return;
        symbol_ = symbol;
        update();
    }
    const std::string& symbol() const { return symbol_; }
    void setSymbolColour(const QColor& colour) {
        colour_ = colour;
        update();
    }
    QSize sizeHint() const override { return {buttonSide, buttonSide}; }

  protected:
    void paintLabel(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1-point pen falls inside the widget and on the pixel grid.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(prominent_ ? StudioPalette::card() : QColor(255, 255, 255, 36));
        painter.setPen(QPen(prominent_ ? StudioPalette::outline() : QColor(255, 255, 255, 89), 1));
        painter.drawRoundedRect(box, 6, 6);
        const QRectF mark(box.center().x() - symbolPoints / 2, box.center().y() - symbolPoints / 2,
                          symbolPoints, symbolPoints);
        drawStudioSymbol(painter, symbol_, mark, colour_, semiboldWeight);
    }

  private:
    bool prominent_;
    std::string symbol_;
    QColor colour_;
};

// The speaker mark beside the slider, 16 points wide; not read by assistive technology.
class TransportSymbol : public QWidget {
  public:
    explicit TransportSymbol(QWidget* parent) : QWidget(parent) {
        // As tall as the buttons so the mark lines up in the row; clicks on it pass to the bar
        // beneath.
        setFixedSize(16, buttonSide);
        setAccessibleName({});
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setMark(const std::string& symbol, const QColor& colour) {
        symbol_ = symbol;
        colour_ = colour;
        update();
    }
    const std::string& symbol() const { return symbol_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRectF mark((width() - symbolPoints) / 2, (height() - symbolPoints) / 2, symbolPoints,
                          symbolPoints);
        drawStudioSymbol(painter, symbol_, mark, colour_, semiboldWeight);
    }

  private:
    std::string symbol_;
    QColor colour_;
};

// The clip volume: a small slider drawn in the bar's symbol colour.
class ClipVolumeSlider : public StudioSlider {
  public:
    // The range 0 to 1 matches the session's clip volume; only the width differs between the two
    // forms of the bar.
    ClipVolumeSlider(int width, QWidget* parent) : StudioSlider(0, 1, "Clip volume", parent) {
        setFixedSize(width, 16);
        setToolTip("Volume");
    }
    void setColour(const QColor& colour) {
        colour_ = colour;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QStyleOptionSlider option;
        initStyleOption(&option);
        // The handle comes from the style, so the drawn knob sits where the slider takes its
        // clicks.
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        constexpr double trackHeight = 3;
        const double knob = 10;
        // The track is inset by half the knob at each end, so the 10-point knob stays inside the
        // widget at 0 and at 1.
        const QRectF track(knob / 2, height() / 2.0 - trackHeight / 2, width() - knob, trackHeight);
        QColor faint = colour_;
        faint.setAlphaF(0.3);
        painter.setBrush(faint);
        painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);
        // Clamped so the filled part never runs past either end of the track.
        const double x = std::clamp<double>(handle.center().x(), track.left(), track.right());
        painter.setBrush(colour_);
        painter.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), trackHeight),
                                trackHeight / 2, trackHeight / 2);
        painter.drawEllipse(QPointF(x, height() / 2.0), knob / 2, knob / 2);
    }

  private:
    QColor colour_;
};

ClipTransportBar::ClipTransportBar(ClipPlaybackSession& playback, const Uuid& motionID,
                                   std::function<void()> onToggle, bool prominent, QWidget* parent)
    : QWidget(parent), playback_(playback), motionID_(motionID), prominent_(prominent) {
    auto* play = new TransportButton(prominent, this);
    auto* stop = new TransportButton(prominent, this);
    play_ = play;
    stop_ = stop;
    stop->setSymbol("stop.fill");
    stop->setToolTip("Stop");
    stop->setAccessibleName("Stop clip");
    speaker_ = new TransportSymbol(this);
    volume_ = new ClipVolumeSlider(prominent ? 140 : 88, this);

    // An empty onToggle leaves the play button doing nothing.
    connect(play_, &QAbstractButton::clicked, this, [onToggle = std::move(onToggle)] {
        if (onToggle)
            onToggle();
    });
    // Stop goes straight to the session, which pauses, rewinds and forgets whichever clip is
    // current, even one shown by another bar.
    connect(stop_, &QAbstractButton::clicked, this, [this] { playback_.stop(); });
    connect(volume_, &StudioSlider::valueEdited, this, [this](double level) { playback_.setVolume(level); });
    connect(&playback_, &ClipPlaybackSession::changed, this, &ClipTransportBar::refresh);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    if (prominent)
        row->setContentsMargins(0, 0, 0, 0);
    else
        row->setContentsMargins(8, 6, 8, 6);
    row->addWidget(play_, 0, Qt::AlignVCenter);
    row->addWidget(stop_, 0, Qt::AlignVCenter);
    row->addWidget(speaker_, 0, Qt::AlignVCenter);
    row->addWidget(volume_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The first refresh gives the play button its symbol and texts and sets the slider to the
    // session's volume.
    refresh();
}

QColor ClipTransportBar::symbolColour() const {
    return prominent_ ? StudioPalette::ink() : QColor(Qt::white);
}

void ClipTransportBar::refresh() {
    const QColor colour = symbolColour();
    // The face shows playing only when this bar's clip is the session's current one and plays;
    // every other clip's bar shows play.
    const ClipPlayButtonFace face = clipPlayButtonFace(playback_.isPlaying(motionID_));
    auto* play = static_cast<TransportButton*>(play_);
    play->setSymbol(face.symbol);
    play->setToolTip(QString::fromStdString(face.help));
    play->setAccessibleName(QString::fromStdString(face.accessibleName));
    play->setSymbolColour(colour);
    static_cast<TransportButton*>(stop_)->setSymbolColour(colour);
    speaker_->setMark(clipVolumeSymbol(playback_.volume()), colour);
    volume_->setColour(colour);
    // While the user drags, the session's value is not written back, so the changed signal each
    // edit causes does not fight the drag.
    if (!volume_->isSliderDown())
        volume_->setRealValue(playback_.volume());
}

StudioSlider* ClipTransportBar::volumeSlider() const {
    return volume_;
}

QString ClipTransportBar::playSymbol() const {
    return QString::fromStdString(static_cast<const TransportButton*>(play_)->symbol());
}

QString ClipTransportBar::speakerSymbol() const {
    return QString::fromStdString(speaker_->symbol());
}

void ClipTransportBar::paintEvent(QPaintEvent*) {
    // The prominent bar sits on its host's surface and draws no plate.
    if (prominent_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 158));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

void ClipTransportBar::changeEvent(QEvent* event) {
    // The prominent colours come from StudioPalette, so a palette change repaints every face with
    // the new colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace quillmark
