/*
 * Builds the strip of the review bar: a top row with the section control, the fresh-only toggle
 * and the kept count, then a search row with a label, a line edit and a Clear button. Control runs
 * one way: the widgets write to AppState (setShowFreshOnly, setLibraryQuery) or to ReviewSelection
 * (setTab), and the bar reads state back through followProject (preset and counts), followReview
 * (query text and Clear visibility) and restyle (colours of the fresh button). The constructor
 * wires every signal first and then calls all three once, so the first paint already matches the
 * state.
 */
#include "ui/review/ReviewBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/kit/StudioText.h"
#include "ui/review/ReviewBarTexts.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/SectionControl.h"

namespace quillmark {
namespace {

// The search row's magnifying glass; decoration only.
class SearchMark : public QWidget {
  public:
    explicit SearchMark(QWidget* parent) : QWidget(parent) {
        setFixedSize(14, 14);
        // An empty accessible name leaves this decoration with nothing to announce.
        setAccessibleName({});
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Draws into the 12×12 square left after a 1 pt inset on each side of the 14×14 widget.
        drawStudioSymbol(painter, "magnifyingglass", QRectF(rect()).adjusted(1, 1, -1, -1),
                         StudioPalette::muted(), 2.0);
    }
};

} // namespace

ReviewBar::ReviewBar(AppState& state, ReviewSelection& selection, QWidget* parent)
    : QWidget(parent), state_(state) {
    setAccessibleName(QStringLiteral("Review bar"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(24, 8, 24, 8);
    rows->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    const QuillmarkProject* project = state_.selectedProject();
    // Starts from the selection's current tab; without a project it uses the full preset until
    // followProject sets the real one.
    sectionControl_ = new SectionControl(selection.tab(), project ? project->preset : PackPreset::full, this);
    // Choosing a segment sets the tab, and tab changes made elsewhere (a reset, a search hit) move
    // the segment back; setTab returns early on an unchanged tab, so the pair cannot loop.
    connect(sectionControl_, &SectionControl::sectionChosen, &selection, &ReviewSelection::setTab);
    connect(&selection, &ReviewSelection::tabChanged, sectionControl_, &SectionControl::setSelection);
    top->addWidget(sectionControl_, 1);

    // Starts with no title; followProject writes "New N" once a project is selected.
    freshButton_ = new StudioPlainButton({}, this);
    freshButton_->setFont(studioFont(11, QFont::Medium));
    freshButton_->setPadding(QMargins(8, 5, 8, 5));
    freshButton_->setToolTip(QStringLiteral("New this pass"));
    connect(freshButton_, &QAbstractButton::clicked, this,
            [this] { state_.setShowFreshOnly(!state_.review().showFreshOnly); });
    top->addWidget(freshButton_, 0, Qt::AlignVCenter);
    // The expanding spacer pushes the kept count to the right end of the row.
    top->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Starts empty; followProject fills in the "N kept" text.
    kept_ = new StudioText({}, studioFont(11), StudioRole::muted, 1, this);
    top->addWidget(kept_, 0, Qt::AlignVCenter);
    rows->addLayout(top);

    rows->addSpacing(8);
    auto* searchRow = new QWidget(this);
    searchRow->setToolTip(QStringLiteral("Stills, clips, and verticals in this project."));
    auto* search = new QHBoxLayout(searchRow);
    search->setContentsMargins(0, 0, 0, 0);
    search->setSpacing(8);
    search->addWidget(new SearchMark(searchRow), 0, Qt::AlignVCenter);
    auto* label = new StudioText(QStringLiteral("Search the project"), studioFont(12, QFont::Medium),
                                 StudioRole::ink, 1, searchRow);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    search->addWidget(label, 0, Qt::AlignVCenter);
    field_ = new QLineEdit(searchRow);
    field_->setPlaceholderText(QStringLiteral("Stills, clips, and verticals"));
    field_->setAccessibleName(QStringLiteral("Search the project"));
    field_->setMaximumWidth(searchFieldWidest);
    // The built-in clear icon stays off; the separate Clear button below does that job and shows
    // only for non-blank text.
    field_->setClearButtonEnabled(false);
    // Every keystroke filters; Return and focus changes add nothing.
    // Programmatic sets are made under a signal blocker, so every change
    // seen here is the user's (typing, pasting, undo).
    connect(field_, &QLineEdit::textChanged, this,
            [this](const QString& text) { state_.setLibraryQuery(text.toStdString()); });
    // Stretch 1 gives the field the row's spare width, up to its 420 pt maximum.
    search->addWidget(field_, 1);
    clear_ = new StudioPlainButton(QStringLiteral("Clear"), searchRow);
    clear_->setFont(studioFont(12, QFont::Medium));
    clear_->setAccessibleName(QStringLiteral("Clear search"));
    // Clears through the state, not the field; followReview then empties the field under its
    // signal blocker.
    connect(clear_, &QAbstractButton::clicked, this, [this] { state_.setLibraryQuery({}); });
    search->addWidget(clear_, 0, Qt::AlignVCenter);
    // The trailing stretch takes the width the capped field cannot use, so Clear stays right
    // beside the field.
    search->addStretch(0);
    rows->addWidget(searchRow);

    // Signals are connected before the first reads below, so no change between construction and
    // wiring is missed.
    followSelectedProject(state_, this, [this] { followProject(); });
    connect(&state_, &AppState::reviewChanged, this, &ReviewBar::followReview);
    followProject();
    followReview();
    restyle();
}

void ReviewBar::followProject() {
    const QuillmarkProject* project = state_.selectedProject();
    // Without a project the controls keep whatever they last showed.
    if (project == nullptr)
        return;
    sectionControl_->setPreset(project->preset);
    const int fresh = freshItemCount(*project);
    const QString freshTitle = QString::fromStdString(freshButtonTitle(fresh));
    // Texts are written only when they differ, since this runs on every project notification.
    if (freshButton_->text() != freshTitle)
        freshButton_->setText(freshTitle);
    // At zero fresh items the button hides, but the fresh-only flag itself is left as it is.
    freshButton_->setVisible(fresh > 0);
    const QString keptText = QString::fromStdString(keptCountText(project->selectedAssetCount()));
    if (kept_->text() != keptText)
        kept_->setText(keptText);
}

void ReviewBar::followReview() {
    const std::string& query = state_.review().libraryQuery;
    // Only a change from elsewhere (Clear) is written back, so typing keeps
    // the cursor where it is.
    const QString text = QString::fromStdString(query);
    if (field_->text() != text) {
        // The blocker keeps textChanged from writing the same query straight back into the state.
        const QSignalBlocker quiet(field_);
        field_->setText(text);
    }
    // Clear shows only for a query with something besides white space: "  " trims to empty, so
    // Clear stays hidden even though the field holds two spaces.
    clear_->setVisible(!trimmedQuery(query).empty());
    // followReview runs on every reviewChanged, so the fresh button's colours track the flag from
    // here.
    restyle();
}

void ReviewBar::restyle() {
    const bool on = state_.review().showFreshOnly;
    freshButton_->setTextColor(on ? StudioPalette::accent() : StudioPalette::ink());
    // When on, both the text and the capsule outline use the accent colour; when off, ink text and
    // the plain outline.
    freshButton_->setCapsule(std::nullopt, on ? StudioPalette::accent() : StudioPalette::outline());
    clear_->setTextColor(StudioPalette::ink());
    // Asks for a repaint so the new colours appear.
    freshButton_->update();
}

void ReviewBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::panel());
    // A 1 pt rule along the bottom edge: at a height of 40 it fills row y = 39.
    painter.fillRect(QRect(0, height() - 1, width(), 1), StudioPalette::rule());
}

void ReviewBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours are read from StudioPalette when restyle runs, so a palette change needs a fresh
    // pass.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        restyle();
}

} // namespace quillmark
