/*
 * Places lyric cards in fixed slots computed from one measured card height, sizes the content
 * widget for all lines, and builds cards only for lines within a screen of the view. setLines
 * updates the card map by line id; layOut moves built cards to their slots; buildNearView creates
 * the missing ones. Both run after each transcript change and each resize, and building also runs
 * on scroll. A card exists only for an id in lines_.
 */
#include "ui/player/LyricCardList.h"

#include <algorithm>

#include <QEvent>
#include <QScrollBar>

#include "ui/kit/StudioPalette.h"
#include "ui/player/LyricLineCard.h"

namespace quillmark {
namespace {

// Margin around the column and gap between cards, in pixels.
constexpr int padding = 24;
constexpr int spacing = 8;

} // namespace

LyricCardList::LyricCardList(AppState& state, QWidget* parent)
    : QScrollArea(parent), state_(state), content_(new QWidget) {
    // The column sizes its content itself: as tall as every line, most of
    // them not built.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_->setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    applyColours();
    setWidget(content_);
    // Scrolling only adds cards; built cards are dropped only by setLines, when their line leaves
    // the transcript.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildNearView(); });
}

void LyricCardList::setLines(const std::vector<TranscriptSegment>& lines) {
    lines_ = lines;
    // Each surviving card moves from cards_ into kept, so whatever stays in cards_ afterwards
    // belongs to removed lines.
    std::map<Uuid, LyricLineCard*> kept;
    for (const TranscriptSegment& line : lines_) {
        const auto found = cards_.find(line.id);
        if (found == cards_.end())
            continue;
        found->second->showLine(line);
        kept.emplace(line.id, found->second);
        cards_.erase(found);
    }
    // Later, as the card going may be the one whose button led here.
    for (auto& [id, gone] : cards_) {
        gone->hide();
        gone->deleteLater();
    }
    cards_ = std::move(kept);
    layOut();
    buildNearView();
}

LyricLineCard* LyricCardList::card(const Uuid& lineID) const {
    const auto found = cards_.find(lineID);
    return found == cards_.end() ? nullptr : found->second;
}

std::vector<LyricLineCard*> LyricCardList::cards() const {
    std::vector<LyricLineCard*> built;
    for (const TranscriptSegment& line : lines_)
        if (LyricLineCard* found = card(line.id))
            built.push_back(found);
    return built;
}

QRect LyricCardList::cardRect(std::size_t index) const {
    const int width = std::max(0, viewport()->width() - 2 * padding);
    return {padding, padding + static_cast<int>(index) * (cardHeight_ + spacing), width, cardHeight_};
}

void LyricCardList::layOut() {
    if (cardHeight_ == 0 && !lines_.empty()) {
        // Every card has the same rows; the first one measures them all.
        LyricLineCard probe(state_, lines_.front());
        // cardHeight_ is set only here, so the first line ever shown fixes the height for the rest
        // of the list's life.
        cardHeight_ = probe.sizeHint().height();
    }
    const int count = static_cast<int>(lines_.size());
    // For 3 lines of height 80 this is 48 + 240 + 16 = 304; the content is never shorter than the
    // viewport, so its background fills the view.
    const int height = count == 0 ? 0 : 2 * padding + count * cardHeight_ + (count - 1) * spacing;
    content_->resize(viewport()->width(), std::max(height, viewport()->height()));

    QWidget* focused = content_->focusWidget();
    for (std::size_t index = 0; index < lines_.size(); ++index)
        if (LyricLineCard* placed = card(lines_[index].id)) {
            const QRect target = cardRect(index);
            // Cards already in place are skipped, so an unchanged layout neither moves cards nor
            // scrolls.
            if (placed->geometry() == target)
                continue;
            placed->setGeometry(target);
            // A line being typed in that a nudge moved stays in view.
            if (focused && placed->isAncestorOf(focused))
                ensureVisible(target.center().x(), target.center().y(), 0, target.height() / 2 + spacing);
        }
}

void LyricCardList::buildNearView() {
    if (lines_.empty() || cardHeight_ <= 0)
        return;
    // The view and one screen either side of it.
    const int screen = viewport()->height();
    // With scroll value 1000 and a 600-high viewport this covers 400 to 2200; with pitch 88 that
    // gives indices (400 - 24) / 88 = 4 through (2200 - 24) / 88 = 24.
    const int top = verticalScrollBar()->value() - screen;
    const int bottom = verticalScrollBar()->value() + 2 * screen;
    const int pitch = cardHeight_ + spacing;
    // Near the top the range starts above zero, and the clamp keeps the first index at 0.
    const int first = std::max(0, (top - padding) / pitch);
    const int last = std::min(static_cast<int>(lines_.size()) - 1, (bottom - padding) / pitch);
    for (int index = first; index <= last; ++index) {
        const TranscriptSegment& line = lines_[static_cast<std::size_t>(index)];
        if (cards_.count(line.id) != 0)
            continue;
        // Cards are parented to content_ so they scroll with it, and shown explicitly because the
        // content is already visible.
        auto* built = new LyricLineCard(state_, line, content_);
        built->setGeometry(cardRect(static_cast<std::size_t>(index)));
        built->show();
        cards_.emplace(line.id, built);
    }
}

void LyricCardList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A new width changes every card's width, so cards are re-placed before more are built for the
    // new viewport height.
    layOut();
    buildNearView();
}

void LyricCardList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    QScrollArea::changeEvent(event);
}

void LyricCardList::applyColours() {
    // Only the Window colour changes; the viewport and the content both fill their backgrounds
    // with it.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StudioPalette::canvas());
    viewport()->setPalette(palette);
    content_->setPalette(palette);
}

} // namespace quillmark
