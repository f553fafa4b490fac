/*
 * Shows one still as a card. The picture carries its time, New, Below quality and version pills,
 * with a keep toggle and previous and next version arrows placed on it; below come a caption with
 * a hero star, and a tag row. setInputs hands in new model values, and apply updates the buttons,
 * caption, tags and look, ending in applyVersion, which picks the version picture to show. The
 * arrows change only the version choice. A short left click sends the window an inspect, toggle or
 * range request by signal, a longer drag is left to the grid, and the context menu sends its
 * actions to the pack job and folders.
 */
#include "ui/review/FrameCard.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/folders/FolderActions.h"
#include "app/pack/PackJobController.h"
#include "model/DisplayTexts.h"
#include "ui/kit/CardBadge.h"
#include "ui/kit/LibraryTagRow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/kit/StudioText.h"
#include "ui/review/VersionBadge.h"

namespace quillmark {
namespace {

constexpr double cornerRadius = 8;
// The Manhattan distance in pixels from press to release at which a click counts as a drag.
constexpr int dragDistance = 6;

// What is painted over the picture.
struct PictureOverlay {
    QString time;
    bool fresh = false;
    bool belowQuality = false;
    std::optional<std::string> versionBadge;
};

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

// A symbol in a colour of its own, centred in a square.
class SymbolButton : public StudioPlainButton {
  public:
    SymbolButton(int side, double symbolSide, QWidget* parent)
        : StudioPlainButton(QString(), parent), symbolSide_(symbolSide) {
        setFixedSize(side, side);
    }

    // Sets the symbol, colour and accessible name together and repaints; the button has no text of
    // its own.
    void show(std::string symbol, QColor color, const QString& label) {
        symbol_ = std::move(symbol);
        color_ = std::move(color);
        setAccessibleName(label);
        update();
    }
    const std::string& symbol() const { return symbol_; }

  protected:
    void paintLabel(QPainter& painter) override {
        // A 28-pixel button with a 20-pixel symbol puts the symbol box at (4, 4).
        const QRectF box((width() - symbolSide_) / 2, (height() - symbolSide_) / 2, symbolSide_, symbolSide_);
        drawStudioSymbol(painter, symbol_, box, color_, 1.6);
    }

  private:
    double symbolSide_;
    std::string symbol_;
    QColor color_;
};

// A black chevron on a white disc ringed in black with a soft shadow, so it
// reads over any picture.
class VersionArrow : public StudioPlainButton {
  public:
    VersionArrow(const char* symbol, const QString& help, QWidget* parent)
        : StudioPlainButton(QString(), parent), symbol_(symbol) {
        // The size leaves room for the shadow: the disc spans 1 to 35, and the shadow, moved down
        // 1 and grown by 1 on each side, spans x 0 to 36 and y 1 to 37.
        setFixedSize(36, 37);
        setToolTip(help);
        setAccessibleName(help);
    }

  protected:
    void paintLabel(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(1, 1, 34, 34);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 80));
        painter.drawEllipse(disc.translated(0, 1).adjusted(-1, -1, 1, 1));
        painter.setBrush(Qt::white);
        painter.setPen(QPen(Qt::black, 2));
        // The 2-pixel ring is drawn on a disc shrunk by 1, so its outer edge meets the disc's
        // bounds.
        painter.drawEllipse(disc.adjusted(1, 1, -1, -1));
        drawStudioSymbol(painter, symbol_, QRectF(disc.center() - QPointF(7.5, 7.5), QSizeF(15, 15)),
                         Qt::black, 2.4);
    }

    // Only a press within 17 of the centre hits, so the square's corners let clicks pass: the
    // squared distance of (0, 0) from the centre is 18² + 18² = 648, above 289.
    bool hitButton(const QPoint& pos) const override {
        const QPointF centre(18, 18);
        const QPointF offset = QPointF(pos) - centre;
        return offset.x() * offset.x() + offset.y() * offset.y() <= 17 * 17;
    }

  private:
    // Holds the pointer passed in, not a copy of the text.
    const char* symbol_;
};

} // namespace

// The picture with its pills painted over it in the same pass.
class CardPicture : public StillThumbnail {
  public:
    CardPicture(StillPictureLoader loader, QWidget* parent) : StillThumbnail(std::move(loader), parent) {}

    void setOverlay(PictureOverlay overlay) {
        overlay_ = std::move(overlay);
        update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        // The thumbnail paints first, so the pills land on top of it.
        StillThumbnail::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Bottom-left, 10 in, the pills 6 apart and centred on one line.
        const QFont timeFont = studioMonoFont(11, QFont::Medium);
        const QFontMetrics metrics(timeFont);
        const QSizeF timeSize(metrics.horizontalAdvance(overlay_.time) + 14, metrics.height() + 8);
        std::vector<std::pair<QString, QSizeF>> badges;
        if (overlay_.fresh)
            badges.emplace_back(QStringLiteral("New"), cardBadgeSize(QStringLiteral("New")));
        if (overlay_.belowQuality)
            badges.emplace_back(QStringLiteral("Below quality"),
                                cardBadgeSize(QStringLiteral("Below quality")));
        std::optional<VersionBadge> version;
        if (overlay_.versionBadge)
            version = VersionBadge{*overlay_.versionBadge};
        // Every pill is centred on one row as tall as the tallest pill: a 200-high picture with a
        // 22-high row puts the row's middle at 179.
        double rowHeight = timeSize.height();
        for (const auto& [text, size] : badges)
            rowHeight = std::max(rowHeight, size.height());
        if (version)
            rowHeight = std::max<double>(rowHeight, version->size().height());
        const double middle = height() - 10 - rowHeight / 2;
        double x = 10;
        const QRectF timeBox(x, middle - timeSize.height() / 2, timeSize.width(), timeSize.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(StudioPalette::canvas(), 0.82));
        painter.drawRoundedRect(timeBox, 3, 3);
        painter.setPen(StudioPalette::ink());
        painter.setFont(timeFont);
        painter.drawText(timeBox, Qt::AlignCenter, overlay_.time);
        // Pills run left to right, 6 apart: time, then New, then Below quality, then the version
        // badge.
        x += timeSize.width() + 6;
        for (const auto& [text, size] : badges) {
            // New is told apart by its text and drawn in the accent colour; Below quality is drawn
            // muted.
            const bool fresh = text == QStringLiteral("New");
            paintCardBadge(painter, QRectF(QPointF(x, middle - size.height() / 2), size), text,
                           fresh ? StudioPalette::accent() : StudioPalette::muted(), !fresh);
            x += size.width() + 6;
        }
        if (version) {
            const QSizeF size = version->size();
            version->paint(painter, QRectF(QPointF(x, middle - size.height() / 2), size));
        }
    }

  private:
    PictureOverlay overlay_;
};

// The keep toggle and the arrows are children of the picture, so they sit over it. The caption row
// follows the picture in the column, and the tag row from apply follows the caption row.
FrameCard::FrameCard(AppState& state, StillPictureLoader loader, FrameCardInputs inputs, VersionChoice choice,
                     QWidget* parent)
    : QWidget(parent), state_(state), inputs_(std::move(inputs)), choice_(std::move(choice)),
      picture_(new CardPicture(std::move(loader), this)), keep_(new SymbolButton(28, 20, picture_)),
      previous_(new VersionArrow("chevron.left", QStringLiteral("Previous picture of this still"), picture_)),
      next_(new VersionArrow("chevron.right", QStringLiteral("Next picture of this still"), picture_)),
      caption_(new StudioText({}, studioFont(12, QFont::Normal, 0.2), StudioRole::muted, 2, this)),
      hero_(new SymbolButton(22, 16, this)), column_(new QVBoxLayout(this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height follows width, so layouts ask heightForWidth, which the column answers.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    column_->setContentsMargins(8, 8, 8, 8);
    column_->setSpacing(10);
    column_->addWidget(picture_);
    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(8);
    captionRow->addWidget(caption_, 1, Qt::AlignTop);
    captionRow->addSpacing(8);
    captionRow->addWidget(hero_, 0, Qt::AlignTop);
    column_->addLayout(captionRow);

    connect(keep_, &QAbstractButton::clicked, this, [this] { state_.toggleFrame(inputs_.frame.id); });
    connect(hero_, &QAbstractButton::clicked, this, [this] { state_.toggleHero(inputs_.frame.id); });
    connect(previous_, &QAbstractButton::clicked, this, [this] { stepVersion(-1); });
    connect(next_, &QAbstractButton::clicked, this, [this] { stepVersion(+1); });
    // The arrows and the toggle sit on the picture, placed as it resizes.
    picture_->installEventFilter(this);
    // Once a picture arrives, the card's height may change, so the layout is told to ask again.
    connect(picture_, &StillThumbnail::loaded, this, [this] { updateGeometry(); });
    // A null previous state makes apply set everything, including the first tag row.
    apply(nullptr);
}

FrameCard::~FrameCard() = default;

StillThumbnail* FrameCard::picture() const {
    return picture_;
}

void FrameCard::setInputs(FrameCardInputs inputs) {
    // Equal inputs do nothing; otherwise the old inputs are kept so that apply can tell what
    // changed.
    if (inputs == inputs_)
        return;
    const FrameCardInputs before = std::exchange(inputs_, std::move(inputs));
    apply(&before);
}

std::optional<std::size_t> FrameCard::shownVersionIndex() const {
    return quillmark::shownVersionIndex(inputs_.versions, choice_, inputs_.frame.hasRescuedFile());
}

void FrameCard::stepVersion(int step) {
    const VersionChoice next =
        quillmark::stepVersion(inputs_.versions, choice_, inputs_.frame.hasRescuedFile(), step);
    // When the step gives back the same choice, nothing is reapplied.
    if (next == choice_)
        return;
    choice_ = next;
    applyVersion();
}

void FrameCard::apply(const FrameCardInputs* before) {
    const CandidateFrame& still = inputs_.frame;
    auto* keep = static_cast<SymbolButton*>(keep_);
    // A kept still shows a filled accent checkmark, an unkept one an ink circle; the accessible
    // label changes with it.
    keep->show(still.isSelected ? "checkmark.circle.fill" : "circle",
               still.isSelected ? StudioPalette::accent() : StudioPalette::ink(),
               still.isSelected ? QStringLiteral("Keep frame") : QStringLiteral("Reject frame"));
    auto* hero = static_cast<SymbolButton*>(hero_);
    hero->show(
        still.isHero ? "star.fill" : "star", still.isHero ? StudioPalette::accent() : StudioPalette::muted(),
        still.isHero ? QStringLiteral("Remove from Hero Selects") : QStringLiteral("Add to Hero Selects"));
    caption_->setText(QString::fromStdString(frameCaption(still)));
    // The tag row is rebuilt only on the first apply or when the people or the still's tags
    // changed. Deleting the null row the first time does nothing, and the new row goes to the end
    // of the column.
    if (!before || before->people != inputs_.people || before->frame.tags != still.tags) {
        // The row has no setter: a new one replaces it.
        delete tags_;
        tags_ = new LibraryTagRow(inputs_.people, still.tags, this);
        column_->addWidget(tags_);
    }
    // Focus and grid selection change only the paint, so a repaint is enough.
    if (!before || before->isFocused != inputs_.isFocused || before->isGridSelected != inputs_.isGridSelected)
        update();
    applyVersion();
}

void FrameCard::applyVersion() {
    const CandidateFrame& still = inputs_.frame;
    const std::optional<std::size_t> shown = shownVersionIndex();
    label_ = quillmark::versionLabel(inputs_.versions, shown);
    // Without a shown version index, the still is set with no version path; otherwise it is set
    // with that version's file.
    picture_->setStill(still, shown ? std::optional(inputs_.versions[*shown].path) : std::nullopt);
    picture_->setOverlay({
        .time = QString::fromStdString(clockText(still.timestamp)),
        .fresh = still.isFresh,
        .belowQuality = still.scores.isBelowQuality(),
        .versionBadge = label_.badge,
    });
    // The arrows appear only for a still with two or more versions.
    const bool arrows = inputs_.versions.size() >= 2;
    previous_->setVisible(arrows);
    next_->setVisible(arrows);
    setAccessibleName(QString::fromStdString(frameAccessibilityText(still, label_)));
}

int FrameCard::heightForWidth(int width) const {
    return column_->totalHeightForWidth(width);
}

QSize FrameCard::sizeHint() const {
    return {260, heightForWidth(260)};
}

void FrameCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Three looks: grid-selected is a 14% accent wash with a 2-pixel accent border, focused is the
    // card fill with a 1-pixel accent border, and the rest is the canvas fill with a 1-pixel rule.
    const CardLook look = cardLook(inputs_.isFocused, inputs_.isGridSelected);
    QColor fill = StudioPalette::canvas();
    QPen border(StudioPalette::rule(), 1);
    if (look == CardLook::gridSelected) {
        fill = withAlpha(StudioPalette::accent(), 0.14);
        border = QPen(StudioPalette::accent(), 2);
    } else if (look == CardLook::focused) {
        fill = StudioPalette::card();
        border = QPen(StudioPalette::accent(), 1);
    }
    // Inset by half the pen width so the border stays inside the widget: 1 for the 2-pixel border.
    const double inset = border.widthF() / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
}

bool FrameCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_ && event->type() == QEvent::Resize) {
        const QSize size = picture_->size();
        // The keep toggle sits top-right, 8 in; the arrows sit 8 from the sides, centred in
        // height. A 160-high picture puts a 37-high arrow at y 61.
        keep_->move(size.width() - 8 - keep_->width(), 8);
        previous_->move(8, (size.height() - previous_->height()) / 2);
        next_->move(size.width() - 8 - next_->width(), (size.height() - next_->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

void FrameCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Only the press point is kept; the action waits for the release, when the travel is known.
    pressedAt_ = event->position().toPoint();
    event->accept();
}

void FrameCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_)
        return QWidget::mouseReleaseEvent(event);
    // Travel of (4, 3) has a Manhattan length of 7, at or past 6, so the release counts as a drag
    // and nothing is emitted.
    const QPoint travel = event->position().toPoint() - *pressedAt_;
    pressedAt_.reset();
    // A drag belongs to the grid's rubber band, not to the card.
    if (travel.manhattanLength() >= dragDistance)
        return;
    const Uuid id = inputs_.frame.id;
    // Shift wins over Control when both are held; a plain click asks for inspection.
    if (event->modifiers() & Qt::ShiftModifier)
        emit gridRangeRequested(id);
    else if (event->modifiers() & Qt::ControlModifier)
        emit gridToggleRequested(id);
    else
        emit inspectRequested(id);
}

void FrameCard::fillContextMenu(QMenu& menu) {
    const CandidateFrame& still = inputs_.frame;
    const Uuid id = still.id;
    // Export entries come first, when the card was given a builder for them.
    if (exportMenu_) {
        exportMenu_(menu, still);
        menu.addSeparator();
    }
    QAction* more = menu.addAction(QStringLiteral("Generate more of this person"), this,
                                   [this, id] { state_.packJob().findMore(id); });
    // Enabled only when the still has a person id or a face print.
    more->setEnabled(!still.personIDs.empty() || !still.facePrints.empty());
    // Passes no name, where the Label as entries pass the chosen one.
    menu.addAction(QStringLiteral("Name person\u2026"), this,
                   [this, id] { state_.packJob().findFaces(id, {}); });
    std::vector<std::string> names;
    if (const QuillmarkProject* project = state_.selectedProject())
        for (const NamedPerson& person : project->people)
            if (!person.name.empty())
                names.push_back(person.name);
    // The Label as submenu appears only when some person in the project has a name.
    if (!names.empty()) {
        QMenu* labelAs = menu.addMenu(QStringLiteral("Label as"));
        for (const std::string& name : names) {
            // A name is shown as written: an "&" in it is no shortcut mark.
            QString title = QString::fromStdString(name);
            title.replace(QLatin1Char('&'), QLatin1String("&&"));
            labelAs->addAction(title, this, [this, id, name] { state_.packJob().findFaces(id, name); });
        }
    }
    menu.addAction(QStringLiteral("Add keyword\u2026"), this,
                   [this, id] { state_.packJob().addKeywordToFrame(id); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Reveal Still"), this,
                   [this, path = still.thumbnailPath] { state_.folders().reveal(path); });
    menu.addAction(QStringLiteral("Reveal Stills Folder"), this,
                   [this] { state_.folders().revealStills(state_.selectedProject()); });
}

void FrameCard::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    // The menu deletes itself on close, since popup returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillContextMenu(*menu);
    menu->popup(event->globalPos());
}

void FrameCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        apply(&inputs_);
    QWidget::changeEvent(event);
}

} // namespace quillmark
