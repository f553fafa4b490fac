/*
 * Adds rubber-band selection to a content widget that holds cards. Event filters on the content
 * and on each registered card feed mouse events into press, move and release. A press records
 * where it started and which card it hit. A move past the startsMarquee threshold turns the press
 * into a drag, which reselects the cards whose frames meet the band. Release either finishes the
 * drag and sets the anchor, runs the card's click action, or clears the selection after a tap on
 * empty space. The selection is read and written only through the three functions of
 * MarqueeBinding, and the overlay paints the band from marquee().
 */
#include "ui/review/MarqueeCanvas.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "ui/kit/StudioPalette.h"
#include "ui/review/ReviewSelection.h"

namespace quillmark {
namespace {

// The band drawn over the cards; it never takes the mouse.
class MarqueeOverlay : public QWidget {
  public:
    // The overlay lets mouse events through to the cards beneath it, and it paints nothing except
    // the band.
    MarqueeOverlay(const MarqueeCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const std::optional<QRectF>& band = canvas_.marquee();
        if (!band || !drawsMarquee(*band))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = StudioPalette::accent();
        fill.setAlphaF(0.12f);
        QColor stroke = StudioPalette::accent();
        stroke.setAlphaF(0.9f);
        QPainterPath path;
        // The rectangle is inset by half a pixel so the 1-pixel stroke falls on pixel centres
        // inside the band.
        path.addRoundedRect(band->adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.fillPath(path, fill);
        painter.setPen(QPen(stroke, 1));
        painter.drawPath(path);
    }

  private:
    const MarqueeCanvas& canvas_;
};

bool ctrl(const QMouseEvent* event) {
    return event->modifiers().testFlag(Qt::ControlModifier);
}

} // namespace

MarqueeBinding bindMarquee(ReviewSelection& selection) {
    // Each lambda holds a reference to selection, so the ReviewSelection must outlive the binding.
    return {[&selection] { return selection.gridSelection(); },
            [&selection] { return selection.selectionAnchorID(); },
            [&selection](const std::set<Uuid>& ids, const std::optional<Uuid>& anchor) {
                selection.setGridSelection(ids, anchor);
            }};
}

MarqueeCanvas::MarqueeCanvas(QWidget& content, MarqueeBinding binding)
    : QObject(&content), content_(content), binding_(std::move(binding)) {
    overlay_ = new MarqueeOverlay(*this, &content_);
    // The overlay starts hidden, covering the content; filterContent resizes it again on each
    // Resize of the content.
    overlay_->setGeometry(content_.rect());
    overlay_->hide();
    content_.installEventFilter(this);
}

MarqueeCanvas::~MarqueeCanvas() {
    for (auto& [object, card] : cards_)
        if (card.widget)
            card.widget->removeEventFilter(this);
}

QWidget* MarqueeCanvas::overlay() const {
    return overlay_;
}

void MarqueeCanvas::addCard(QWidget& card, const Uuid& id, GridCardActions actions) {
    // Registering the same card again replaces its entry; the destroyed connection drops cards
    // that are deleted without a call to removeCard.
    cards_[&card] = Card{&card, id, std::move(actions)};
    card.installEventFilter(this);
    connect(&card, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
}

void MarqueeCanvas::removeCard(QWidget& card) {
    card.removeEventFilter(this);
    forget(&card);
}

void MarqueeCanvas::forget(QObject* card) {
    const auto found = cards_.find(card);
    if (found == cards_.end())
        return;
    // A press that began on a card going away ends as a press on empty space.
    if (press_ && press_->card == &found->second)
        press_->card = nullptr;
    cards_.erase(found);
}

MarqueeFrameIndex MarqueeCanvas::frameIndex() const {
    MarqueeFrameIndex index;
    for (const auto& [object, card] : cards_) {
        if (!card.widget || !card.widget->isVisibleTo(&content_))
            continue;
        // Frames are in content coordinates, and cards hidden within the content are left out, so
        // they can't be marqueed or tapped.
        index.frames[card.id] =
            QRectF(QRect(card.widget->mapTo(&content_, QPoint(0, 0)), card.widget->size()));
    }
    return index;
}

void MarqueeCanvas::handleTap(const QPointF& point) {
    if (frameIndex().containsCard(point))
        return; // the card handles its own click
    binding_.set({}, std::nullopt);
}

void MarqueeCanvas::updateMarquee(const QPointF& start, const QPointF& current, bool ctrlHeld) {
    // The first update of a drag snapshots the selection as its base. Later updates rebuild the
    // selection from that base, so a card that leaves the band is dropped again.
    if (!marquee_)
        dragBase_ = binding_.selected();
    marquee_ = marqueeRect(start, current);
    // The anchor stays unchanged while dragging; endMarquee decides the new anchor.
    binding_.set(marqueeSelection(dragBase_, frameIndex().idsIntersecting(*marquee_), ctrlHeld),
                 binding_.anchor());
    overlay_->setGeometry(content_.rect());
    // Raising the overlay keeps the band above cards added after it.
    overlay_->raise();
    overlay_->show();
    overlay_->update();
}

void MarqueeCanvas::endMarquee() {
    const std::set<Uuid> selected = binding_.selected();
    binding_.set(selected, anchorAfterMarquee(selected, frameIndex().displayOrder(), binding_.anchor()));
    marquee_.reset();
    overlay_->hide();
}

bool MarqueeCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &content_)
        return filterContent(event);
    const auto card = cards_.find(watched);
    if (card != cards_.end())
        return filterCard(card->second, event);
    return false;
}

bool MarqueeCanvas::filterContent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        overlay_->setGeometry(content_.rect());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF at = mouse->position();
        if (event->type() == QEvent::MouseButtonPress)
            press(mouse, at, nullptr);
        else if (event->type() == QEvent::MouseMove)
            move(mouse, at);
        else
            release(mouse, at);
        // The event is consumed while a press is being tracked, and every release is consumed.
        return press_.has_value() || event->type() == QEvent::MouseButtonRelease;
    }
    default:
        return false;
    }
}

bool MarqueeCanvas::filterCard(const Card& card, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The card's point is mapped into content coordinates, so a drag that starts on a card shares
    // one coordinate space with the band.
    const QPointF at = card.widget->mapTo(&content_, mouse->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        press(mouse, at, &card);
        break;
    case QEvent::MouseButtonDblClick:
        return true; // single clicks only
    case QEvent::MouseMove:
        move(mouse, at);
        break;
    default:
        release(mouse, at);
        break;
    }
    // Every mouse event on a card is consumed here, so the card's own mouse handlers never see it;
    // clicks reach the card only through its actions.
    return true;
}

void MarqueeCanvas::press(QMouseEvent* event, const QPointF& at, const Card* card) {
    // A press with any button other than the left one cancels a press that is already being
    // tracked.
    if (event->button() != Qt::LeftButton) {
        press_.reset();
        return;
    }
    press_ = Press{at, card, false};
}

void MarqueeCanvas::move(QMouseEvent* event, const QPointF& at) {
    if (!press_ || !event->buttons().testFlag(Qt::LeftButton))
        return;
    // Once a press is dragging, every later move updates the band without checking the threshold
    // again.
    if (!press_->dragging && !startsMarquee(press_->start, at))
        return;
    press_->dragging = true;
    updateMarquee(press_->start, at, ctrl(event));
}

void MarqueeCanvas::release(QMouseEvent* event, const QPointF& at) {
    if (!press_ || event->button() != Qt::LeftButton)
        return;
    const Press done = *press_;
    // The press is cleared before acting, so an action that changes the cards doesn't find a stale
    // press.
    press_.reset();
    if (done.dragging) {
        endMarquee();
        return;
    }
    if (done.card)
        click(*done.card, event);
    else
        handleTap(at);
}

void MarqueeCanvas::click(const Card& card, QMouseEvent* event) {
    // Copied: an action may replace or remove the card.
    const GridCardActions actions = card.actions;
    switch (cardClick(ctrl(event), event->modifiers().testFlag(Qt::ShiftModifier))) {
    case CardClick::toggle:
        if (actions.onToggle)
            actions.onToggle();
        break;
    case CardClick::range:
        if (actions.onRange)
            actions.onRange();
        break;
    case CardClick::primary:
        // onPrimaryTap takes precedence; onInspect runs only when no primary action is set.
        if (actions.onPrimaryTap)
            actions.onPrimaryTap();
        else if (actions.onInspect)
            actions.onInspect();
        break;
    }
}

} // namespace quillmark
