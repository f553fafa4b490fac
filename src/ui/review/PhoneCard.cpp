/*
 * Builds one wall card. The top is a PhoneFrame whose children (preview, bezel, fresh badge and
 * Play) are placed by hand in its resize hook; below it, a vertical layout holds the lyric, recipe
 * and shared-note labels and a keep/Edit row. The constructor creates the widgets and then calls
 * applyInputs, which setInputs also uses to push the current inputs into every child. Button
 * clicks and context-menu requests go to the callbacks stored in inputs_, each checked for being
 * set at the moment it is called. setCardWidth and estimatedHeight share phoneHeight, so the
 * height the wall reserves for a card matches the phone a built card gets.
 */
#include "ui/review/PhoneCard.h"

#include <cmath>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "social/VersionCaptions.h"
#include "ui/kit/FreshBadge.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/review/PhoneBezel.h"

namespace quillmark {
namespace {

constexpr int screenInset = 7;
constexpr int cornerPadding = 14;
constexpr int columnSpacing = 8;
constexpr int keepTickSize = 22;

// The width divided by phoneAspect, rounded to the nearest integer: a width of 240 gives 240 /
// (6/11) = 440.
int phoneHeight(int width) {
    return static_cast<int>(std::lround(width / PhoneCard::phoneAspect));
}

// The phone: the preview under its bezel, with the badge and Play on top.
class PhoneFrame : public QWidget {
  public:
    std::function<void(QMenu&)> contextMenu;
    std::function<void()> layOut;

  protected:
    // The frame's children are not in a layout, so every resize must re-place them through the
    // layOut hook that the card installs.
    void resizeEvent(QResizeEvent*) override {
        if (layOut)
            layOut();
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (!contextMenu)
            return;
        // A new menu is built on each request, and a menu the callback leaves empty is never
        // shown.
        QMenu menu(this);
        contextMenu(menu);
        if (!menu.isEmpty())
            menu.exec(event->globalPos());
    }
};

// The keep tick: a gold filled circle with a check when kept, else a muted ring.
class KeepTick : public StudioPlainButton {
  public:
    bool kept = false;

    KeepTick() { setFixedSize(keepTickSize, keepTickSize); }

  protected:
    void paintLabel(QPainter& painter) override {
        // The 2.5-point inset leaves room for the ring's pen. At keepTickSize 22 the circle is 17
        // across, with r = 8.5.
        const QRectF circle = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
        if (!kept) {
            painter.setPen(QPen(StudioPalette::muted(), 1.4));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle);
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(StudioPalette::gold());
        painter.drawEllipse(circle);
        QPainterPath check;
        const QPointF c = circle.center();
        const double r = circle.width() / 2;
        // The check's three points are fractions of r, so the mark scales with the circle.
        check.moveTo(c + QPointF(-0.45 * r, 0.02 * r));
        check.lineTo(c + QPointF(-0.12 * r, 0.35 * r));
        check.lineTo(c + QPointF(0.45 * r, -0.3 * r));
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(check);
    }
};

QLabel* growingLabel(double points, QFont::Weight weight, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Lyrics and recipe lines are the project's own text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(studioFont(points, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // Word wrap with a Minimum vertical policy lets the label grow to fit its wrapped lines but
    // not shrink below its size hint.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

} // namespace

PhoneCard::PhoneCard(Inputs inputs, PosterLoader loader, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    auto* phone = new PhoneFrame;
    phone_ = phone;
    // The preview is created before the bezel, and the badge and Play after it. Later siblings
    // stack above earlier ones, so the bezel covers the preview and the badge and Play sit on top
    // of the bezel.
    preview_ = new PhonePreview(inputs_.preview, std::move(loader), phone_);
    // The bezel's screenInset matches the inset that layOut gives the preview, so the preview
    // fills exactly the bezel's unpainted screen.
    bezel_ = new PhoneBezel(
        {22, screenInset, 18, Qt::black, StudioPalette::windowBackground(), StudioPalette::phoneOutline()},
        phone_);
    badge_ = new FreshBadge(phone_);
    play_ = new StudioPlainButton(QString(), phone_);
    play_->setFont(studioFont(11, QFont::DemiBold));
    play_->setPadding(QMargins(10, 6, 10, 6));
    QColor playFill = StudioPalette::windowBackground();
    playFill.setAlphaF(0.88);
    play_->setCapsule(playFill, std::nullopt);
    // The callback is read from inputs_ at click time, so setInputs can replace it without
    // reconnecting.
    connect(play_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.onPlay)
            inputs_.onPlay();
    });
    phone->layOut = [this] {
        const QRect whole = phone_->rect();
        bezel_->setGeometry(whole);
        preview_->setGeometry(whole.adjusted(screenInset, screenInset, -screenInset, -screenInset));
        badge_->move(cornerPadding, cornerPadding);
        const QSize playSize = play_->sizeHint();
        // QRect's right() and bottom() are one less than the far edge, hence the +1. For a
        // 240-wide frame, right() is 239, and the button's right edge lands 14 points inside the
        // frame.
        play_->setGeometry(QRect(QPoint(whole.right() + 1 - cornerPadding - playSize.width(),
                                        whole.bottom() + 1 - cornerPadding - playSize.height()),
                                 playSize));
    };
    phone->contextMenu = [this](QMenu& menu) {
        if (inputs_.contextMenu)
            inputs_.contextMenu(menu);
    };

    lyric_ = growingLabel(12, QFont::Medium, StudioPalette::ink(), this);
    recipe_ = growingLabel(10, QFont::Normal, StudioPalette::muted(), this);
    recipe_->setToolTip(QStringLiteral("Lyric style, typeface, and color grade for this 9:16."));
    sharedNote_ = growingLabel(10, QFont::Normal, StudioPalette::muted(), this);
    sharedNote_->setText(QString::fromUtf8(sharedRecipeNote));

    // Keep and Edit start with no parent; installing the column layout on the card reparents them
    // through the controls row.
    auto* keep = new KeepTick;
    keep_ = keep;
    connect(keep_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.onKeep)
            inputs_.onKeep();
    });
    edit_ = new StudioPlainButton(QStringLiteral("Edit"));
    edit_->setFont(studioFont(10, QFont::Medium));
    edit_->setPadding(QMargins(4, 3, 2, 3));
    connect(edit_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.onEdit)
            inputs_.onEdit();
    });

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addStretch(1);
    controls->addWidget(keep_);
    controls->addWidget(edit_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(columnSpacing);
    column->addWidget(phone_);
    column->addWidget(lyric_);
    column->addWidget(recipe_);
    column->addWidget(sharedNote_);
    column->addLayout(controls);
    // The trailing stretch takes any extra height below the controls instead of spreading it
    // between the rows.
    column->addStretch(1);
    applyInputs();
}

int PhoneCard::estimatedHeight(int width) {
    const int lyricLine = QFontMetrics(studioFont(12, QFont::Medium)).lineSpacing();
    const int recipeLine = QFontMetrics(studioFont(10)).lineSpacing();
    // There are three gaps for four visible rows: phone, lyric, recipe and controls. A hidden
    // shared note takes no spacing. For a width of 240 this is 440 plus two line spacings plus 22
    // plus 24.
    return phoneHeight(width) + lyricLine + recipeLine + keepTickSize + 3 * columnSpacing;
}

void PhoneCard::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    preview_->setInputs(inputs_.preview);
    applyInputs();
}

void PhoneCard::setCardWidth(int width) {
    setFixedWidth(width);
    // The phone's height comes from the same phoneHeight that estimatedHeight uses.
    phone_->setFixedSize(width, phoneHeight(width));
}

void PhoneCard::applyInputs() {
    const PhonePreview::Inputs& preview = inputs_.preview;
    const SocialVersion& version = preview.version;
    badge_->setVisible(version.isFresh);
    play_->setText(preview.isLive ? QStringLiteral("Pause") : QStringLiteral("Play"));
    play_->setEnabled(preview.allowLiveVideo);
    // When live video is not allowed, the button is both disabled and drawn at 45% label opacity.
    play_->setLabelOpacity(preview.allowLiveVideo ? 1.0 : 0.45);
    play_->setToolTip(preview.allowLiveVideo
                          ? QStringLiteral("Play only starts that card. Pause stops it. Tapping another card "
                                           "does not skip.")
                          : QStringLiteral("AV1 master."));
    // Switching between "Play" and "Pause" changes the size hint, so layOut runs again to keep the
    // button anchored at the bottom-right corner.
    play_->updateGeometry();
    // The cast holds because phone_ is always the PhoneFrame made in the constructor.
    if (auto* phone = static_cast<PhoneFrame*>(phone_); phone->layOut)
        phone->layOut();

    const std::string headline = headlineCaption(version, preview.transcript);
    lyric_->setText(headline.empty() ? QString::fromUtf8(noLyricText) : QString::fromStdString(headline));
    // At most two lines of the lyric.
    lyric_->setMaximumHeight(2 * QFontMetrics(lyric_->font()).lineSpacing() + 2);
    recipe_->setText(QString::fromStdString(version.recipeSummary()));
    sharedNote_->setVisible(inputs_.sharedRecipe);
    auto* keep = static_cast<KeepTick*>(keep_);
    keep->kept = version.isKept;
    // kept is a plain field, so the tick needs an explicit repaint.
    keep->update();
}

QString PhoneCard::lyricText() const {
    return lyric_->text();
}
bool PhoneCard::showsSharedRecipeNote() const {
    // isHidden reflects the widget's own visibility setting rather than whether it is on screen,
    // so these queries give answers before the card is shown.
    return !sharedNote_->isHidden();
}
bool PhoneCard::showsFreshBadge() const {
    return !badge_->isHidden();
}

} // namespace quillmark
