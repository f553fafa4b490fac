// Multi-selection over six fake cards of fixed geometry in two rows of three:
//   row 1 at y 20…100: cards 0, 1, 2 at x 20, 140, 260 (100 × 80 each)
//   row 2 at y 120…200: cards 3, 4, 5
// Each card has a button in its top-left corner. Mouse events go where Qt
// sends them: to the deepest widget under the press, and then to it alone.

#include <array>
#include <memory>
#include <string>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ui/kit/StudioPalette.h"
#include "ui/review/MarqueeCanvas.h"

namespace quillmark {
namespace {

// A 400 × 240 content widget carries the canvas and six cards. The canvas reads the selection and
// the anchor through two callbacks and writes both together through a third. Each card registers
// inspect, toggle and range callbacks that append to the log, so a test can check which action a
// gesture fired.
class MarqueeCanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content = std::make_unique<QWidget>();
        content->resize(400, 240);
        canvas =
            new MarqueeCanvas(*content, {[this] { return selected; }, [this] { return anchor; },
                                         [this](const std::set<Uuid>& ids, const std::optional<Uuid>& a) {
                                             selected = ids;
                                             anchor = a;
                                         }});
        for (int i = 0; i < 6; ++i) {
            ids[i] = Uuid::random();
            auto* card = new QWidget(content.get());
            // Column is i % 3 and row is i / 3, so card 4 sits at (140, 120), 100 × 80.
            card->setGeometry(20 + (i % 3) * 120, 20 + (i / 3) * 100, 100, 80);
            buttons[i] = new QPushButton("Keep", card);
            buttons[i]->setGeometry(4, 4, 30, 20);
            QObject::connect(buttons[i], &QPushButton::clicked,
                             [this, i] { log += "button" + std::to_string(i) + " "; });
            const std::string n = std::to_string(i);
            // The fourth callback slot is left empty.
            canvas->addCard(*card, ids[i],
                            {[this, n] { log += "inspect" + n + " "; },
                             [this, n] { log += "toggle" + n + " "; },
                             [this, n] { log += "range" + n + " "; },
                             {}});
        }
        content->show();
    }

    // Mimics Qt's delivery. A press picks the deepest child under it, and a press on the overlay
    // or on empty space goes to the content. Later events go to that same target, in its local
    // coordinates, until the next press. A release reports no held buttons, and a move reports no
    // button changing.
    void mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers) {
        if (type == QEvent::MouseButtonPress) {
            target = content->childAt(at);
            if (target == nullptr || target == canvas->overlay())
                target = content.get();
        }
        const QPointF local = target->mapFrom(content.get(), at);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, content->mapToGlobal(QPointF(at)), button, held, modifiers);
        QApplication::sendEvent(target, &event);
    }
    void press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, at, modifiers);
    }
    void moveTo(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseMove, at, modifiers);
    }
    void release(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonRelease, at, modifiers);
    }
    // The pointer moves through the midpoint before the end, so the band updates twice before the
    // release.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        press(from, modifiers);
        moveTo((from + to) / 2, modifiers);
        moveTo(to, modifiers);
        release(to, modifiers);
    }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        press(at, modifiers);
        release(at, modifiers);
    }
    std::set<Uuid> cards(std::initializer_list<int> indices) const {
        std::set<Uuid> out;
        for (int i : indices)
            out.insert(ids[i]);
        return out;
    }
    // Inside card i, away from its button.
    static QPoint inCard(int i) { return {20 + (i % 3) * 120 + 60, 20 + (i / 3) * 100 + 50}; }

    std::unique_ptr<QWidget> content;
    MarqueeCanvas* canvas = nullptr;
    std::array<Uuid, 6> ids;
    std::array<QPushButton*, 6> buttons{};
    QWidget* target = nullptr;
    std::set<Uuid> selected;
    std::optional<Uuid> anchor;
    std::string log;
};

// The band from (390, 90) to (10, 60) spans y 60–90, inside row 1's y 20–100, so it catches cards
// 0 to 2 and replaces the earlier {5}. The anchor becomes card 0, the band is cleared, and no card
// callback fires.
TEST_F(MarqueeCanvasTest, ADragAcrossThreeCardsSelectsThoseThreeInPlaceOfTheEarlierOnes) {
    selected = cards({5});
    anchor = ids[5];
    drag({390, 90}, {10, 60}); // right to left across row 1, from empty space
    EXPECT_EQ(selected, cards({0, 1, 2}));
    EXPECT_EQ(anchor, ids[0]) << "the first selected card in display order";
    EXPECT_FALSE(canvas->marquee()) << "the band goes at the end";
    EXPECT_EQ(log, "");
}

TEST_F(MarqueeCanvasTest, CtrlAddsTheBandToTheEarlierSelection) {
    selected = cards({5});
    drag({10, 60}, {390, 60}, Qt::ControlModifier);
    EXPECT_EQ(selected, cards({0, 1, 2, 5}));
}

// The band (10, 110)–(390, 190) overlaps row 2. Narrowed to x 10–130, it reaches only card 3,
// since card 4 starts at x 140. At (10, 115), it lies between the rows and catches nothing. The
// anchor was never set and stays empty.
TEST_F(MarqueeCanvasTest, ShrinkingTheBandDropsWhatItNoLongerTouches) {
    press({10, 110});
    moveTo({390, 190});
    EXPECT_EQ(selected, cards({3, 4, 5}));
    moveTo({130, 190});
    EXPECT_EQ(selected, cards({3}));
    moveTo({10, 115}); // back over empty space between the rows
    EXPECT_EQ(selected, cards({}));
    release({10, 115});
    EXPECT_EQ(anchor, std::nullopt) << "a band that caught nothing keeps the anchor";
}

// A press inside a card still starts a band once the pointer moves, and the card's inspect does
// not fire.
TEST_F(MarqueeCanvasTest, ADragThatStartsOnACardDrawsTheSameBandAndInspectsNothing) {
    drag(inCard(3), inCard(5));
    EXPECT_EQ(selected, cards({3, 4, 5}));
    EXPECT_EQ(anchor, ids[3]);
    EXPECT_EQ(log, "");
}

// The offset (4, 3) is exactly 5 points from the press, which is not enough for a band. The
// release inspects card 0, and the earlier selection stays.
TEST_F(MarqueeCanvasTest, FivePointsFromThePressStartNoBand) {
    selected = cards({1});
    press(inCard(0));
    moveTo(inCard(0) + QPoint(4, 3)); // 5 pt away
    EXPECT_FALSE(canvas->marquee());
    EXPECT_EQ(selected, cards({1}));
    release(inCard(0) + QPoint(4, 3));
    EXPECT_EQ(log, "inspect0 ") << "it stays a click";
}

// On a white background, a point inside the band (10, 10)–(200, 150) must be tinted with more red
// than blue, while a point outside stays white. devicePixelRatio turns logical points into image
// pixels. The overlay shows only while the band exists.
TEST_F(MarqueeCanvasTest, TheBandIsDrawnInTheAccentOverTheCards) {
    QPalette plain;
    plain.setColor(QPalette::Window, Qt::white);
    content->setPalette(plain);
    content->setAutoFillBackground(true);
    press({10, 10});
    moveTo({200, 150});
    const QImage picture = content->grab().toImage();
    const QColor inside = picture.pixelColor(QPoint(130, 110) * picture.devicePixelRatio());
    const QColor outside = picture.pixelColor(QPoint(300, 225) * picture.devicePixelRatio());
    EXPECT_EQ(outside, QColor(Qt::white));
    EXPECT_NE(inside, QColor(Qt::white)) << "a light accent wash";
    EXPECT_GT(inside.red(), inside.blue()) << "the accent is a warm gold";
    EXPECT_TRUE(canvas->overlay()->isVisible());
    release({200, 150});
    EXPECT_FALSE(canvas->overlay()->isVisible());
}

// A band one point high is not drawn but still selects cards 0 to 2, and shrinking it to zero
// height keeps them. The vertical line at x 150 crosses column 2, from x 140 to 240, catching
// cards 1 and 4.
TEST_F(MarqueeCanvasTest, AThinBandIsNotDrawnButSelectsWhatItCrosses) {
    press({10, 60});
    moveTo({390, 61});
    ASSERT_TRUE(canvas->marquee());
    EXPECT_FALSE(drawsMarquee(*canvas->marquee()));
    EXPECT_EQ(selected, cards({0, 1, 2}));
    moveTo({390, 60}); // a band with no height at all
    EXPECT_EQ(selected, cards({0, 1, 2}));
    release({390, 60});

    drag({150, 5}, {150, 230}); // a vertical line through column 2
    EXPECT_EQ(selected, cards({1, 4}));
}

// A click in card 4 leaves the selection alone. (130, 110) lies in the gap between columns (x
// 120–140) and rows (y 100–120), so that click clears both the selection and the anchor.
TEST_F(MarqueeCanvasTest, AClickOnEmptySpaceClearsTheSelectionAndTheAnchor) {
    selected = cards({0, 4});
    anchor = ids[4];
    click(inCard(4));
    EXPECT_EQ(selected, cards({0, 4})) << "a click on a card never clears through the canvas";
    click({130, 110}); // between the cards
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(anchor, std::nullopt);
}

// Plain inspects, Ctrl toggles, Shift ranges, and Ctrl with Shift counts as a toggle.
TEST_F(MarqueeCanvasTest, ModifierKeysPickOneActionPerClick) {
    click(inCard(0));
    click(inCard(1), Qt::ControlModifier);
    click(inCard(2), Qt::ShiftModifier);
    click(inCard(3), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(log, "inspect0 toggle1 range2 toggle3 ");

    // A double click adds nothing of its own.
    log.clear();
    press(inCard(4));
    release(inCard(4));
    // The double click keeps the target of the earlier press, since only a press picks a target.
    // Only the first click's inspect may be logged.
    mouse(QEvent::MouseButtonDblClick, inCard(4), Qt::NoModifier);
    release(inCard(4));
    EXPECT_EQ(log, "inspect4 ");
}

TEST_F(MarqueeCanvasTest, APressOnACardButtonStartsNoBand) {
    // This point is on card 1's button, at x 140 + 10, y 20 + 10. A drag from it must start no
    // band even at the far corner, and returning onto the button before the release lets it click.
    const QPoint onButton = QPoint(20 + 120 + 10, 20 + 10);
    press(onButton);
    moveTo({390, 190});
    EXPECT_FALSE(canvas->marquee());
    EXPECT_TRUE(selected.empty());
    moveTo(onButton);
    release(onButton);
    EXPECT_EQ(log, "button1 ") << "the button works as ever";
}

// Card 0 is hidden and card 1 is deleted, so a band across row 1 catches only card 2.
TEST_F(MarqueeCanvasTest, CardsThatAreHiddenOrGoneAreNotCaught) {
    buttons[0]->parentWidget()->hide(); // card 0
    delete buttons[1]->parentWidget();  // card 1
    drag({10, 60}, {390, 60});
    EXPECT_EQ(selected, cards({2}));
}

} // namespace
} // namespace quillmark
