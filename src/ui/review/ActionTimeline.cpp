/*
 * Lays out the Timeline tab as a padded summary above either a scrolling list of beat cards or a
 * padded empty message. refresh reads the selected project whenever it or the selection changes,
 * sets the texts and visibility, and passes the beats to rebuildRows. rebuildRows compares them
 * with the beats it last showed and recreates the BeatRow buttons only when they differ. A click
 * on a row emits stillChosen with the beat's first linked still; a beat with no stills emits
 * nothing.
 */
#include "ui/review/ActionTimeline.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioText.h"
#include "ui/review/ActionTimelineTexts.h"

namespace quillmark {
namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// One beat as a button whose label is the beat card: range, action and
// lyric on the left, energy and counts on the right, on the card fill with
// its outline.
class BeatRow : public StudioPlainButton {
  public:
    explicit BeatRow(const ActionBeat& beat, QWidget* parent) : StudioPlainButton(QString(), parent) {
        // The button has no text of its own, so its accessible name carries the beat's
        // description.
        setAccessibleName(qt(beatAccessibleLabel(beat)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(16);
        auto* left = new QVBoxLayout;
        left->setSpacing(5);
        left->addWidget(text(beat.rangeLabel(), studioMonoFont(13, QFont::DemiBold), StudioRole::ink, 1));
        left->addWidget(
            text(std::string(title(beat.action)), studioFont(11, QFont::DemiBold), StudioRole::muted, 1));
        left->addWidget(text(beatLyricLine(beat), studioFont(14), StudioRole::ink, 0));
        row->addLayout(left, 1);
        auto* right = new QVBoxLayout;
        right->setSpacing(4);
        for (const std::string& line :
             {beatEnergyText(beat.audioEnergy), beatStillsText(beat), beatClipsText(beat)}) {
            StudioText* figure = text(line, studioMonoFont(11), StudioRole::muted, 1);
            figure->setAlignment(Qt::AlignRight);
            right->addWidget(figure);
        }
        right->addStretch(1);
        row->addLayout(right);
    }

    // With an empty button label, the row's size has to come from the child layout;
    // height-for-width lets the wrapping lyric label set the row's height.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

  protected:
    void paintLabel(QPainter& painter) override {
        // The half-pixel inset puts the 1 px outline on pixel centres, so it is not clipped at the
        // widget's edges.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(StudioPalette::card());
        painter.setPen(QPen(StudioPalette::rule(), 1));
        painter.drawRoundedRect(shape, 12, 12);
    }

  private:
    StudioText* text(const std::string& line, const QFont& font, StudioRole role, int lines) {
        auto* label = new StudioText(qt(line), font, role, lines, this);
        // Clicks on the labels pass through to the button underneath, so the whole card is
        // clickable.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }
};

// The text inside a box with these margins (the text itself paints edge to edge).
QWidget* padded(QWidget* content, const QMargins& margins) {
    // The box takes the content's parent, and addWidget then moves the content into the box. The
    // trailing stretch keeps the content at the top.
    auto* box = new QWidget(content->parentWidget());
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->addWidget(content);
    layout->addStretch(1);
    return box;
}

} // namespace

ActionTimeline::ActionTimeline(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    summary_ = new StudioText(QString(), studioFont(12), StudioRole::muted, 0, this);
    column->addWidget(padded(summary_, QMargins(28, 12, 28, 12)));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // An always-shown scrollbar keeps the viewport width fixed, so the cards do not reflow when
    // the list grows past the view.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(list);
    rowsLayout_->setContentsMargins(24, 24, 24, 24);
    rowsLayout_->setSpacing(10);
    // The rows are inserted ahead of this stretch (insertWidget at rows_.size()), which keeps the
    // cards packed at the top.
    rowsLayout_->addStretch(1);
    scroll_->setWidget(list);
    // Leaving the viewport unfilled lets the canvas colour from paintEvent show through.
    scroll_->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    empty_ = new StudioText(QString(), studioFont(13), StudioRole::muted, 0, this);
    empty_->setAlignment(Qt::AlignHCenter);
    emptyBox_ = padded(empty_, QMargins(48, 48, 48, 48));
    column->addWidget(emptyBox_, 1);

    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &ActionTimeline::refresh);
    refresh();
}

void ActionTimeline::refresh() {
    const QuillmarkProject* project = state_.selectedProject();
    // With no project, the list and the empty box are both hidden and the old rows are removed.
    if (project == nullptr) {
        summary_->setText(QString());
        rebuildRows({});
        scroll_->hide();
        emptyBox_->hide();
        return;
    }
    summary_->setText(qt(timelineSummary(*project)));
    const bool hasBeats = !project->actionBeats.empty();
    scroll_->setVisible(hasBeats);
    emptyBox_->setVisible(!hasBeats);
    // The message is cleared while there are beats, so a hidden box holds no stale text.
    empty_->setText(hasBeats ? QString() : qt(timelineEmptyMessage(*project)));
    rebuildRows(project->actionBeats);
}

void ActionTimeline::rebuildRows(const std::vector<ActionBeat>& beats) {
    // built_ makes the first call build even when the beats equal the empty default of
    // shownBeats_. After that, an identical list of beats returns at once and keeps the existing
    // rows.
    if (built_ && beats == shownBeats_)
        return;
    built_ = true;
    shownBeats_ = beats;
    // Deleting a widget also takes it out of rowsLayout_.
    for (StudioPlainButton* row : rows_)
        delete row;
    rows_.clear();
    for (const ActionBeat& beat : beats) {
        auto* row = new BeatRow(beat, scroll_->widget());
        // The IDs are copied into the lambda, because `beats` refers to the project's list, which
        // can change after this call.
        const std::vector<Uuid> stills = beat.linkedFrameIDs;
        connect(row, &QAbstractButton::clicked, this, [this, stills] {
            if (!stills.empty())
                emit stillChosen(stills.front());
        });
        rowsLayout_->insertWidget(static_cast<int>(rows_.size()), row);
        rows_.push_back(row);
    }
}

void ActionTimeline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::canvas());
}

} // namespace quillmark
