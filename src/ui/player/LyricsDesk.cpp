/*
 * Shows the selected project's lyrics under a header of slip, add-line and transcribe buttons,
 * with a stack holding either the card list or an empty state with its own transcribe button.
 * follow refreshes everything shown from the selected project; it runs at construction, when the
 * selected project changes and when the selection changes. Both transcribe buttons start the same
 * forced transcription job.
 */
#include "ui/player/LyricsDesk.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/kit/StudioText.h"
#include "ui/player/DeskJobs.h"
#include "ui/player/LyricCardList.h"
#include "ui/player/LyricsDeskRules.h"

namespace quillmark {
namespace {

// The quote mark over the empty state's message, in the secondary colour.
class QuoteMark : public QWidget {
  public:
    explicit QuoteMark(QWidget* parent) : QWidget(parent) { setFixedSize(26, 26); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawStudioSymbol(painter, "text.quote", QRectF(rect()), StudioPalette::muted(), 1.1);
    }
};

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

LyricsDesk::LyricsDesk(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 10, 24, 10);
    header->setSpacing(10);
    subtitle_ = new StudioText({}, studioFont(11), StudioRole::muted, 1, this);
    header->addWidget(subtitle_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    PackJobController& pack = state_.packJob();
    // The header buttons capture the controller, not the desk; the two slips pass slipStep with
    // opposite signs.
    slipEarlier_ = new StudioGhostButton(
        QStringLiteral("Slip \u22120.1s"), [&pack] { pack.slipLyrics(-LyricsDeskRules::slipStep); }, this);
    slipLater_ = new StudioGhostButton(
        QStringLiteral("Slip +0.1s"), [&pack] { pack.slipLyrics(LyricsDeskRules::slipStep); }, this);
    addLine_ = new StudioGhostButton(
        QStringLiteral("Add line"), [&pack] { pack.addLyricLine(); }, this);
    // The title is set in follow, since it depends on whether the transcript is empty.
    transcribe_ = new StudioGhostButton(
        {}, [this] { transcribeLyrics(); }, this);
    for (StudioGhostButton* button : {slipEarlier_, slipLater_, addLine_, transcribe_})
        header->addWidget(button, 0, Qt::AlignVCenter);
    column->addLayout(header);

    body_ = new QStackedLayout;
    list_ = new LyricCardList(state_, this);
    body_->addWidget(list_);

    empty_ = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setSpacing(14);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(new QuoteMark(empty_), 0, Qt::AlignHCenter);
    emptyMessage_ = new StudioText({}, studioFont(13, QFont::Medium), StudioRole::ink, 0, empty_);
    emptyMessage_->setAlignment(Qt::AlignHCenter);
    emptyMessage_->setMaximumWidth(420);
    emptyColumn->addWidget(emptyMessage_, 0, Qt::AlignHCenter);
    // Shown only when the project has audio and disabled while it is being analysed; both are set
    // in follow.
    emptyTranscribe_ = new StudioPrimaryButton(
        QStringLiteral("Transcribe lyrics"), {}, true, [this] { transcribeLyrics(); }, empty_);
    emptyColumn->addWidget(emptyTranscribe_, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    body_->addWidget(empty_);
    column->addLayout(body_, 1);

    followSelectedProject(state_, this, [this] { follow(); });
    connect(&state_, &AppState::selectionChanged, this, [this] { follow(); });
    // Runs once now, so the desk is filled before it is first shown.
    follow();
}

bool LyricsDesk::showsEmptyState() const {
    return body_->currentWidget() == empty_;
}

void LyricsDesk::follow() {
    // A default project is used when nothing is selected, so the code below needs no null checks;
    // its transcript is empty, so the empty state shows.
    static const QuillmarkProject none;
    const QuillmarkProject* selected = state_.selectedProject();
    const QuillmarkProject& project = selected ? *selected : none;
    const bool empty = project.transcript.empty();
    const bool hasAudio = LyricsDeskRules::hasAudio(project);

    subtitle_->setText(qtext(LyricsDeskRules::subtitle(project.preset)));
    transcribe_->setText(qtext(LyricsDeskRules::transcribeTitle(empty)));
    // The empty-state widgets are only updated while the transcript is empty; otherwise they keep
    // their old text behind the list.
    if (empty) {
        emptyMessage_->setText(qtext(LyricsDeskRules::emptyMessage(project.transcriptStatus, hasAudio)));
        emptyTranscribe_->setVisible(hasAudio);
        emptyTranscribe_->setEnabled(!LyricsDeskRules::isAnalyzing(project));
    }
    // The list gets the lines even when there are none, so the cards of an earlier project are
    // dropped.
    list_->setLines(project.transcript);
    // The cast gives both branches of the conditional the same pointer type.
    body_->setCurrentWidget(empty ? empty_ : static_cast<QWidget*>(list_));
}

void LyricsDesk::transcribeLyrics() {
    state_.packJob().startPack(DeskJobs::transcribe());
}

void LyricsDesk::paintEvent(QPaintEvent*) {
    // Fills with the canvas colour on each paint, so palette changes show without storing a
    // colour.
    QPainter(this).fillRect(rect(), StudioPalette::canvas());
}

void LyricsDesk::showEvent(QShowEvent* event) {
    // The base handler runs first; spontaneous show events, which come from the window system, do
    // not trigger the check below.
    QWidget::showEvent(event);
    // Each time the desk comes on screen, the model checks again whether the
    // audio can be heard (an empty desk then shows why it stays empty).
    if (!event->spontaneous())
        state_.master().refreshLyricAudioCheck();
}

} // namespace quillmark
