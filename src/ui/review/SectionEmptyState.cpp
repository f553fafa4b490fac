/*
 * Centres a block of symbol, message, optional primary button and caption in a tab with nothing to
 * show. `refresh` recomputes the button and the caption from `emptyStateAction` whenever the
 * selected project, the selection or the status message changes. The button is rebuilt only when
 * its title or its presence changes; otherwise only its enabled state follows. Its action either
 * opens the master chooser or starts the tab's primary work on the pack job.
 */
#include "ui/review/SectionEmptyState.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/kit/StudioText.h"
#include "ui/review/ReviewTabWork.h"

namespace quillmark {
namespace {

class SymbolMark : public QWidget {
  public:
    SymbolMark(std::string symbol, QWidget* parent) : QWidget(parent), symbol_(std::move(symbol)) {
        setFixedSize(30, 30);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The glyph is drawn muted, inset 2 pixels on each side of its fixed 30-by-30 box.
        drawStudioSymbol(painter, symbol_, QRectF(rect()).adjusted(2, 2, -2, -2), StudioPalette::muted(),
                         1.1);
    }

  private:
    std::string symbol_;
};

} // namespace

SectionEmptyState::SectionEmptyState(AppState& state, ReviewSection section, const QString& message,
                                     std::string symbol, QWidget* parent)
    : QWidget(parent), state_(state), section_(section), symbol_(std::move(symbol)),
      mark_(new SymbolMark(symbol_, this)),
      message_(new StudioText(message, studioFont(13, QFont::Medium), StudioRole::ink, 0, this)),
      caption_(new StudioText({}, studioFont(11), StudioRole::muted, 0, this)) {
    message_->setAlignment(Qt::AlignHCenter);
    caption_->setAlignment(Qt::AlignHCenter);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(14);
    // The equal stretches above and below keep the block centred vertically.
    outer->addStretch(1);
    block_ = new QVBoxLayout;
    block_->setSpacing(14);
    block_->addWidget(mark_, 0, Qt::AlignHCenter);
    block_->addWidget(message_, 0, Qt::AlignHCenter);
    block_->addWidget(caption_, 0, Qt::AlignHCenter);
    outer->addLayout(block_);
    outer->addStretch(1);

    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &SectionEmptyState::refresh);
    connect(&state_, &AppState::statusMessageChanged, this, &SectionEmptyState::refresh);
    // The text is already set, but this call adds the accessible name and the fixed size from
    // `fitWidth`.
    setMessage(message);
    refresh();
}

namespace {

// A centred text takes its one-line width up to 420 and wraps beyond, at
// the height of its lines (a centred item gets its hinted size, not a
// height for its width).
void fitWidth(StudioText* text) {
    // Two extra pixels over the measured advance; the clamp gives an empty text a width of 1 and
    // wraps long text, so a 600-pixel line becomes 420 wide at the height of its wrapped lines.
    const int natural = QFontMetrics(text->font()).horizontalAdvance(text->text()) + 2;
    const int width = std::clamp(natural, 1, 420);
    text->setFixedSize(width, text->heightForWidth(width));
}

} // namespace

void SectionEmptyState::setMessage(const QString& message) {
    message_->setText(message);
    message_->setAccessibleName(message);
    fitWidth(message_);
}

QString SectionEmptyState::message() const {
    return message_->text();
}

void SectionEmptyState::addBelow(QWidget* widget) {
    block_->addWidget(widget, 0, Qt::AlignHCenter);
}

void SectionEmptyState::refresh() {
    const QuillmarkProject* project = state_.selectedProject();
    const bool hasMaster = project && project->sourceBookmark.has_value();
    const bool analysing = project && project->phase == JobPhase::analyzing;
    const EmptyStateAction action = emptyStateAction(section_, hasMaster, analysing, state_.statusMessage());
    const std::string title = action.title.value_or(std::string());
    // The button is rebuilt when the title changes or when a button should appear or go; the old
    // one is deleted first, and `button_` is cleared so a missing title leaves no dangling
    // pointer.
    if (title != buttonTitle_ || bool(button_) != action.title.has_value()) {
        delete button_;
        button_ = nullptr;
        buttonTitle_ = title;
        if (action.title) {
            std::function<void()> run;
            if (action.choosesMaster)
                run = [this] { state_.master().chooseMaster(); };
            else
                run = [this] { startTabWork(state_.packJob(), primaryWork(section_)); };
            button_ = new StudioPrimaryButton(QString::fromStdString(title), {}, action.enabled, run, this);
            // Position 2 puts the button after the mark and the message and before the caption.
            block_->insertWidget(2, button_, 0, Qt::AlignHCenter);
        }
    }
    // Whether work is running can change while the title stays the same, so the enabled state is
    // set on every refresh.
    if (button_)
        button_->setEnabled(action.enabled);
    caption_->setText(QString::fromStdString(action.caption.value_or(std::string())));
    fitWidth(caption_);
    // An absent caption is hidden, and its text is still cleared so an older status line is not
    // kept.
    caption_->setVisible(action.caption.has_value());
}

void SectionEmptyState::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::canvas());
}

} // namespace quillmark
