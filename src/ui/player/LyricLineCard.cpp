/*
 * Builds one line's card as a fixed-width time column holding the start and the nudge buttons,
 * beside an edit column holding the field, the length stepper, play and delete. Each control calls
 * the pack job controller with the card's line id. Nudges, steps and play read the line again
 * through storedLine instead of keeping values, so they act on the latest start and duration, and
 * do nothing once the line is gone. New values come back only through showLine, which runs at
 * construction and whenever the list passes a kept card its new line.
 */
#include "ui/player/LyricLineCard.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/pack/PackJobController.h"
#include "model/DisplayTexts.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioText.h"
#include "ui/player/LengthStepper.h"
#include "ui/player/LyricsDeskRules.h"

namespace quillmark {
namespace {

// Fixed so the start times and nudge buttons line up from card to card.
constexpr int timeColumnWidth = 72;

StudioPlainButton* plainButton(const QString& title, const QFont& font, QWidget* parent) {
    auto* button = new StudioPlainButton(title, parent);
    button->setFont(font);
    button->setPadding(QMargins(3, 1, 3, 1));
    // A click acts without taking the focus from the text field being typed in.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

LyricLineCard::LyricLineCard(AppState& state, const TranscriptSegment& line, QWidget* parent)
    : DeskCardFrame(10, parent), state_(state), id_(line.id) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    auto* timeColumn = new QVBoxLayout;
    timeColumn->setContentsMargins(0, 0, 0, 0);
    timeColumn->setSpacing(6);
    // Starts empty; showLine at the end of the constructor fills it.
    start_ = new StudioText({}, studioMonoFont(12, QFont::Medium), StudioRole::accent, 1, this);
    timeColumn->addWidget(start_);
    auto* nudges = new QHBoxLayout;
    nudges->setSpacing(6);
    earlier_ = plainButton(QStringLiteral("\u2212"), studioFont(11, QFont::Medium), this);
    earlier_->setAccessibleName(QStringLiteral("Start earlier"));
    later_ = plainButton(QStringLiteral("+"), studioFont(11, QFont::Medium), this);
    later_->setAccessibleName(QStringLiteral("Start later"));
    nudges->addWidget(earlier_);
    nudges->addWidget(later_);
    nudges->addStretch(1);
    timeColumn->addLayout(nudges);
    timeColumn->addStretch(1);
    // The time column sits in its own widget so it can take a fixed width.
    auto* timeHolder = new QWidget(this);
    timeHolder->setFixedWidth(timeColumnWidth);
    timeHolder->setLayout(timeColumn);
    row->addWidget(timeHolder, 0, Qt::AlignTop);

    auto* editColumn = new QVBoxLayout;
    editColumn->setContentsMargins(0, 0, 0, 0);
    editColumn->setSpacing(8);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Lyric line"));
    field_->setAccessibleName(QStringLiteral("Lyric line"));
    field_->setFont(studioFont(13));
    field_->setMinimumHeight(26);
    editColumn->addWidget(field_);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    controls->addWidget(new StudioText(QStringLiteral("Length"), studioFont(11), StudioRole::muted, 1, this),
                        0, Qt::AlignVCenter);
    stepper_ = new LengthStepper(this);
    controls->addWidget(stepper_, 0, Qt::AlignVCenter);
    controls->addStretch(1);
    play_ = new StudioGhostButton(
        QStringLiteral("Play from here"), [this] { playFromHere(); }, this);
    // As with the plain buttons, Tab reaches it but a click leaves the focus in the field.
    play_->setFocusPolicy(Qt::TabFocus);
    controls->addWidget(play_, 0, Qt::AlignVCenter);
    delete_ = plainButton(QStringLiteral("Delete"), studioFont(11), this);
    controls->addWidget(delete_, 0, Qt::AlignVCenter);
    editColumn->addLayout(controls);
    row->addLayout(editColumn, 1);

    connect(earlier_, &QAbstractButton::clicked, this, [this] { nudge(-1); });
    connect(later_, &QAbstractButton::clicked, this, [this] { nudge(+1); });
    connect(stepper_, &LengthStepper::stepped, this, [this](int direction) { step(direction); });
    // Only the user's edits reach the model, each keystroke as one edit of the
    // whole text; the stored text shown back arrives through showLine.
    connect(field_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.packJob().setLyricText(id_, text.toStdString()); });
    // Deleting may remove this very card while its click is being handled, which is why the list
    // deletes gone cards later.
    connect(delete_, &QAbstractButton::clicked, this, [this] { state_.packJob().deleteLyricLine(id_); });

    applyColours();
    // Filling the field with setText does not emit textEdited, so showing the line sends nothing
    // back to the model.
    showLine(line);
}

void LyricLineCard::showLine(const TranscriptSegment& line) {
    start_->setText(QString::fromStdString(clockText(line.start)));
    const QString text = QString::fromStdString(line.text);
    // setText would put the cursor at the end; the stored text of a field
    // being typed in is the text it already shows.
    if (field_->text() != text)
        field_->setText(text);
    // Called for every update; setLabel itself ignores an unchanged label.
    stepper_->setLabel(QString::fromStdString(LyricsDeskRules::lengthLabel(line.duration)));
}

const TranscriptSegment* LyricLineCard::storedLine() const {
    // Null with no selected project or once the id has left its transcript; the pointer points
    // into the project's transcript, so callers use it at once.
    const QuillmarkProject* project = state_.selectedProject();
    if (project == nullptr)
        return nullptr;
    const auto found = std::find_if(project->transcript.begin(), project->transcript.end(),
                                    [this](const TranscriptSegment& line) { return line.id == id_; });
    return found == project->transcript.end() ? nullptr : &*found;
}

void LyricLineCard::nudge(int direction) {
    // Only the start moves, by the rule's nudge in the given direction; the duration is sent back
    // unchanged.
    if (const TranscriptSegment* line = storedLine())
        state_.packJob().retimeLyricLine(id_, LyricsDeskRules::nudgedStart(line->start, direction),
                                         line->duration);
}

void LyricLineCard::step(int direction) {
    const TranscriptSegment* line = storedLine();
    if (line == nullptr)
        return;
    // When steppedLength gives no value, nothing is sent to the model.
    if (const std::optional<double> length = LyricsDeskRules::steppedLength(line->duration, direction))
        state_.packJob().retimeLyricLine(id_, line->start, *length);
}

void LyricLineCard::playFromHere() {
    const TranscriptSegment* line = storedLine();
    if (line == nullptr)
        return;
    // The line's start goes through playheadFor before it becomes the playhead, and the status
    // reports the same seconds.
    const double seconds = LyricsDeskRules::playheadFor(line->start);
    state_.setPlayheadSeconds(seconds);
    state_.setStatus(LyricsDeskRules::playheadStatus(seconds));
}

void LyricLineCard::changeEvent(QEvent* event) {
    // The button and field colours come from StudioPalette rather than the widget palette, so they
    // are set again when the application palette changes.
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    DeskCardFrame::changeEvent(event);
}

void LyricLineCard::applyColours() {
    earlier_->setTextColor(StudioPalette::ink());
    later_->setTextColor(StudioPalette::ink());
    delete_->setTextColor(StudioPalette::muted());
    // The field sits in the card as a well of the window colour, so its
    // edge reads in the dark appearance too, where the card and the stock
    // field colour are the same.
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, StudioPalette::canvas());
    field_->setPalette(palette);
}

} // namespace quillmark
