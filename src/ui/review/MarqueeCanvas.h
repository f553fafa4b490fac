#pragma once

// Multi-selection for a review grid. The grid's content widget is the canvas:
// a press on empty space and a drag from there, or a drag that starts on a
// card, draw one rubber band that selects every laid-out card it touches;
// a click on empty space clears the selection and its anchor. Each card is
// registered with its actions: a click calls exactly one of them by the
// modifier keys (Ctrl toggles, Shift ranges, else the primary action). The
// card's own buttons receive their presses first, so a press on one never
// reaches the canvas. The selection and the anchor belong to the window; the
// canvas reads and writes them through its binding.

#include <functional>
#include <map>
#include <optional>
#include <set>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>

#include "platform/foundation/Uuid.h"
#include "ui/review/MarqueeRules.h"

class QMouseEvent;
class QWidget;

namespace quillmark {

class ReviewSelection;

struct MarqueeBinding {
    std::function<std::set<Uuid>()> selected;
    std::function<std::optional<Uuid>()> anchor;
    std::function<void(const std::set<Uuid>&, const std::optional<Uuid>&)> set;
};
// The window's grid selection and anchor.
MarqueeBinding bindMarquee(ReviewSelection& selection);

struct GridCardActions {
    std::function<void()> onInspect;
    std::function<void()> onToggle;
    std::function<void()> onRange;
    // The plain click when given, in place of inspecting.
    std::function<void()> onPrimaryTap;
};

class MarqueeCanvas : public QObject {
    Q_OBJECT

  public:
    MarqueeCanvas(QWidget& content, MarqueeBinding binding);
    ~MarqueeCanvas() override;

    // The card forwards clicks and drags here until it goes.
    void addCard(QWidget& card, const Uuid& id, GridCardActions actions);
    void removeCard(QWidget& card);

    // Where the cards laid out now are, in the content's coordinates.
    MarqueeFrameIndex frameIndex() const;
    // The band while a drag is under way.
    const std::optional<QRectF>& marquee() const { return marquee_; }
    QWidget* overlay() const;

    void handleTap(const QPointF& point);
    void updateMarquee(const QPointF& start, const QPointF& current, bool ctrlHeld);
    void endMarquee();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Card {
        QPointer<QWidget> widget;
        Uuid id;
        GridCardActions actions;
    };
    struct Press {
        QPointF start; // in the content's coordinates
        const Card* card = nullptr;
        bool dragging = false;
    };
    void forget(QObject* card);
    bool filterContent(QEvent* event);
    bool filterCard(const Card& card, QEvent* event);
    void press(QMouseEvent* event, const QPointF& at, const Card* card);
    void move(QMouseEvent* event, const QPointF& at);
    void release(QMouseEvent* event, const QPointF& at);
    void click(const Card& card, QMouseEvent* event);

    QWidget& content_;
    MarqueeBinding binding_;
    QWidget* overlay_ = nullptr;
    std::map<QObject*, Card> cards_;
    std::optional<Press> press_;
    std::optional<QRectF> marquee_;
    std::set<Uuid> dragBase_;
};

} // namespace quillmark
