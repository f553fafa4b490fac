/*
 * Shows what the stage holds while a master opens: a 280 by 18 progress widget over a message,
 * centred by stretches above and below. setProgress hands the fraction to the inner Progress
 * widget, which draws a gold bar once the fraction is above zero and otherwise a twelve-spoke
 * spinner run by its own timer. The view keeps its own copy of the fraction only to report it
 * back.
 */
#include "ui/shell/StageOpeningView.h"

#include <algorithm>

#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioText.h"

namespace quillmark {

// The bar (280 pt wide) or the spinner; the spinner turns only while shown.
class StageOpeningView::Progress : public QWidget {
  public:
    // The timer moves the spinner one spoke every 80 ms, so a full turn takes 12 × 80 = 960 ms;
    // the constructor does not start it.
    explicit Progress(QWidget* parent) : QWidget(parent) {
        setFixedSize(280, 18);
        spin_.setInterval(80);
        connect(&spin_, &QTimer::timeout, this, [this] {
            step_ = (step_ + 1) % 12;
            update();
        });
    }

    void setFraction(double fraction) {
        fraction_ = fraction;
        // A known fraction stops the spinner. A fraction of zero or less starts it only while
        // visible, because showEvent starts it on the next show.
        if (fraction_ > 0)
            spin_.stop();
        else if (isVisible())
            spin_.start();
        update();
    }

  protected:
    void showEvent(QShowEvent*) override {
        if (fraction_ <= 0)
            spin_.start();
    }
    void hideEvent(QHideEvent*) override { spin_.stop(); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (fraction_ > 0) {
            // The track is 6 high and centred, spanning y 6 to 12 in the 18-high widget. The fill
            // is the track width times the fraction capped at 1, so 0.5 fills 140 of 280 and 1.3
            // fills it all.
            const QRectF track(0, height() / 2.0 - 3, width(), 6);
            painter.setPen(Qt::NoPen);
            painter.setBrush(StudioPalette::track());
            painter.drawRoundedRect(track, 3, 3);
            painter.setBrush(StudioPalette::gold());
            painter.drawRoundedRect(
                QRectF(track.topLeft(), QSizeF(track.width() * std::min(fraction_, 1.0), 6)), 3, 3);
            return;
        }
        const QPointF centre(width() / 2.0, height() / 2.0);
        for (int spoke = 0; spoke < 12; ++spoke) {
            QColor ink = StudioPalette::muted();
            // Alpha runs from 0.25 on spoke step_ to full on the spoke just before it. With step_
            // at 3, spoke 3 is faintest, spoke 2 is full and spoke 1 is 0.25 + 0.75 × 10/11 ≈
            // 0.93, so the bright head turns clockwise as step_ grows.
            ink.setAlphaF(ink.alphaF() * (0.25 + 0.75 * ((spoke + 12 - step_) % 12) / 11.0));
            painter.save();
            painter.translate(centre);
            painter.rotate(spoke * 30);
            painter.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -4), QPointF(0, -8));
            painter.restore();
        }
    }

  private:
    QTimer spin_;
    double fraction_ = 0;
    int step_ = 0;
};

StageOpeningView::StageOpeningView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stageOpening"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    progress_ = new Progress(this);
    column->addWidget(progress_, 0, Qt::AlignHCenter);
    message_ = new StudioText({}, studioFont(13, QFont::Medium), StudioRole::ink, 0, this);
    message_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    message_->setMaximumWidth(420);
    column->addWidget(message_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void StageOpeningView::setProgress(double fraction, const QString& message) {
    fraction_ = fraction;
    progress_->setFraction(fraction);
    message_->setText(message.isEmpty() ? QStringLiteral("Opening this master.") : message);
}

QString StageOpeningView::message() const {
    return message_->text();
}

} // namespace quillmark
