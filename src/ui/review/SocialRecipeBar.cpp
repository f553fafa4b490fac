/*
 * Builds the strip of filter chips for the selected project's recipe: one chip group for each list
 * filter (caption styles, looks, framings, fonts) and a single-choice pacing group, under a header
 * with a note, an expand toggle and an Add versions button. Each chip is stored in chips_ with a
 * predicate that reads its state from a project, so refresh recolours every chip from the current
 * selection without code for each group. Clicks only edit the selected project through AppState;
 * refresh runs from followSelectedProject, selectionChanged and the expand toggle, not from the
 * chip handlers.
 */
#include "ui/review/SocialRecipeBar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "social/SocialViewRules.h"
#include "ui/kit/ChipFlowLayout.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"

namespace quillmark {
namespace {

// Builds the QString from the view's pointer and length, so no terminating null is needed; the
// size is cast to the int length Qt takes.
QString text(std::string_view words) {
    return QString::fromUtf8(words.data(), static_cast<int>(words.size()));
}

// One overload per option type, so addGroup can call tooltip(option) for any of its four filter
// types.
QString tooltip(CaptionStyle style) {
    return text(summaryWords(style));
}
QString tooltip(SocialLook look) {
    return text(summaryWords(look));
}
QString tooltip(CaptionFont font) {
    return QString::fromStdString(typeLabel(font));
}
// Framing tooltips are spelled out here; a value outside the four cases falls through the switch
// to an empty tooltip.
QString tooltip(SocialFraming framing) {
    switch (framing) {
    case SocialFraming::story:
        return QStringLiteral("full 9:16 crop");
    case SocialFraming::closeup:
        return QStringLiteral("tighter crop");
    case SocialFraming::wide:
        return QStringLiteral("looser crop");
    case SocialFraming::center:
        return QStringLiteral("center crop");
    }
    return {};
}

// Colour goes through the palette's WindowText role, so it applies to the label text only.
QLabel* label(const QString& words, double points, QFont::Weight weight, const QColor& colour) {
    auto* label = new QLabel(words);
    label->setFont(studioFont(points, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

SocialRecipeBar::SocialRecipeBar(AppState& state, SocialViewActions actions, QWidget* parent)
    : QWidget(parent), state_(state), actions_(std::move(actions)) {
    auto* bar = new QVBoxLayout(this);
    bar->setContentsMargins(24, 10, 24, 11); // the hairline takes the bottom point
    bar->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* noteLabel = label(QString::fromUtf8(note), 11, QFont::Normal, StudioPalette::muted());
    noteLabel->setWordWrap(true);
    // Stretch 1 lets the note wrap and take the spare width while the two buttons keep their size.
    header->addWidget(noteLabel, 1);
    header->addSpacing(12);
    toggle_ = new StudioPlainButton;
    toggle_->setFont(studioFont(11, QFont::Medium));
    // The toggle only flips expanded_; setExpanded then redraws the toggle text and shows or hides
    // the groups.
    connect(toggle_, &QAbstractButton::clicked, this, [this] { setExpanded(!expanded_); });
    header->addWidget(toggle_);
    addVersions_ = new StudioGhostButton(QStringLiteral("Add versions"), [this] { addVersions(); });
    header->addWidget(addVersions_);
    bar->addLayout(header);

    // Every chip group sits inside groups_, so one setVisible call in refresh hides them all when
    // collapsed.
    groups_ = new QWidget;
    groupsLayout_ = new QVBoxLayout(groups_);
    groupsLayout_->setContentsMargins(0, 0, 0, 0);
    groupsLayout_->setSpacing(10);
    // Each list group gets a pointer to the project field it reads, which addGroup's predicate
    // dereferences on whatever project refresh passes.
    addGroup(QStringLiteral("Captions"), QStringLiteral("Lyric treatment on the next verticals"),
             &QuillmarkProject::enabledCaptionStyles);
    addGroup(QStringLiteral("Looks"), QStringLiteral("Color grade on the next verticals"),
             &QuillmarkProject::enabledLooks);
    addGroup(QStringLiteral("Framing"), QStringLiteral("9:16 crop on the next verticals"),
             &QuillmarkProject::enabledFramings);
    addGroup(QStringLiteral("Fonts"), QStringLiteral("Typeface on the next verticals"),
             &QuillmarkProject::enabledCaptionFonts);
    // Pacing is one value rather than a list, so it has its own builder.
    addPacingGroup();
    bar->addWidget(groups_);

    setAutoFillBackground(false);
    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &SocialRecipeBar::refresh);
    // The first refresh sets the toggle text, the button visibility and the chip colours before
    // any signal arrives.
    refresh();
}

// Adds the group to groupsLayout_ itself and hands back its chip flow layout through chipsLayout;
// the fixed 72-pixel title width lines the help texts up across groups.
QWidget* SocialRecipeBar::groupWidget(const QString& title, const QString& help, QLayout*& chipsLayout) {
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* titleLabel = label(title, 11, QFont::DemiBold, StudioPalette::ink());
    titleLabel->setFixedWidth(72);
    row->addWidget(titleLabel, 0, Qt::AlignBaseline);
    auto* helpLabel = label(help, 11, QFont::Normal, StudioPalette::muted());
    helpLabel->setWordWrap(true);
    row->addWidget(helpLabel, 1, Qt::AlignBaseline);
    column->addLayout(row);
    auto* chips = new QWidget;
    chipsLayout = new ChipFlowLayout(8, chips);
    column->addWidget(chips);
    groupsLayout_->addWidget(group);
    return group;
}

StudioPlainButton* SocialRecipeBar::makeChip(const QString& label, const QString& tooltip) {
    auto* chip = new StudioPlainButton(label);
    chip->setFont(studioFont(11, QFont::Medium));
    chip->setPadding(QMargins(10, 6, 10, 6));
    chip->setToolTip(tooltip);
    return chip;
}

// For each case of T, adds a chip labelled with its raw value and records a Chip whose predicate
// is true when the option is in the project's list; for example a look chip is lit when
// project.enabledLooks contains that look. The option is captured by value, so each lambda keeps
// its own case.
template <class T>
void SocialRecipeBar::addGroup(const QString& title, const QString& help,
                               std::vector<T> QuillmarkProject::*field) {
    QLayout* chips = nullptr;
    groupWidget(title, help, chips);
    for (const T option : allCases<T>()) {
        const QString name = text(rawValue(option));
        StudioPlainButton* chip = makeChip(name, tooltip(option));
        // Overload resolution on T picks the toggleFilter that edits the matching list.
        connect(chip, &QAbstractButton::clicked, this, [this, option] { toggleFilter(option); });
        chips->addWidget(chip);
        chips_.push_back({title, name, chip, [field, option](const QuillmarkProject& project) {
                              const auto& list = project.*field;
                              return std::find(list.begin(), list.end(), option) != list.end();
                          }});
    }
}

// A pacing chip is lit only when socialPacing equals its option, unlike the list groups where
// several chips can be lit.
void SocialRecipeBar::addPacingGroup() {
    QLayout* chips = nullptr;
    const QString title = QStringLiteral("Pacing");
    groupWidget(title, QStringLiteral("Cut rhythm on the next verticals"), chips);
    for (const BeatPacing option : allCases<BeatPacing>()) {
        const QString name = text(rawValue(option));
        StudioPlainButton* chip = makeChip(name, name + QStringLiteral(" cut rhythm"));
        connect(chip, &QAbstractButton::clicked, this, [this, option] { setPacing(option); });
        chips->addWidget(chip);
        chips_.push_back({title, name, chip, [option](const QuillmarkProject& project) {
                              return project.socialPacing == option;
                          }});
    }
}

// Each overload hands toggleChip the project list that matches its option type.
void SocialRecipeBar::toggleFilter(CaptionStyle option) {
    state_.updateSelectedProject(
        [&](QuillmarkProject& project) { toggleChip(project.enabledCaptionStyles, option); });
}
void SocialRecipeBar::toggleFilter(SocialLook option) {
    state_.updateSelectedProject(
        [&](QuillmarkProject& project) { toggleChip(project.enabledLooks, option); });
}
void SocialRecipeBar::toggleFilter(SocialFraming option) {
    state_.updateSelectedProject(
        [&](QuillmarkProject& project) { toggleChip(project.enabledFramings, option); });
}
void SocialRecipeBar::toggleFilter(CaptionFont option) {
    state_.updateSelectedProject(
        [&](QuillmarkProject& project) { toggleChip(project.enabledCaptionFonts, option); });
}

void SocialRecipeBar::setPacing(BeatPacing option) {
    // With no selected project there is nothing to set, so the update is skipped.
    if (!state_.selectedProjectIndex())
        return;
    // The in-place edit stamps the project and schedules the save.
    state_.updateSelectedProject([&](QuillmarkProject& project) { project.socialPacing = option; });
}

void SocialRecipeBar::addVersions() {
    // Without a startPack action the button does nothing.
    if (!actions_.startPack)
        return;
    PackJob job;
    // Only socialAdd is set; every other field keeps its PackJob default.
    job.socialAdd = true;
    actions_.startPack(job);
}

void SocialRecipeBar::setExpanded(bool expanded) {
    expanded_ = expanded;
    refresh();
}

// Linear search over chips_, matching the group title and the raw-value text shown on the chip.
StudioPlainButton* SocialRecipeBar::chip(const QString& group, const QString& label) const {
    for (const Chip& chip : chips_)
        if (chip.group == group && chip.label == label)
            return chip.button;
    return nullptr;
}

void SocialRecipeBar::refresh() {
    const QuillmarkProject* project = state_.selectedProject();
    // The text is set before updateGeometry so the layout measures the new width.
    toggle_->setText(expanded_ ? QStringLiteral("Hide filters")
                               : QStringLiteral("Filters for next Add versions"));
    toggle_->updateGeometry();
    // Add versions shows only for a selected project that has a source bookmark.
    addVersions_->setVisible(project && project->sourceBookmark.has_value());
    groups_->setVisible(expanded_);
    for (const Chip& chip : chips_) {
        // With no project every chip is drawn unselected.
        const bool selected = project && chip.isSelected(*project);
        chip.button->setTextColor(selected ? StudioPalette::ink() : StudioPalette::muted());
        chip.button->setCapsule(
            selected ? StudioPalette::selectedChipFill() : StudioPalette::unselectedChipFill(),
            selected ? StudioPalette::selectedChipOutline() : StudioPalette::unselectedChipOutline());
        // The state is also stored as a dynamic property on the button.
        chip.button->setProperty("selected", selected);
    }
}

// Fills the whole bar, then paints the last pixel row in the rule colour.
void SocialRecipeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::panel());
    painter.fillRect(QRect(0, height() - 1, width(), 1), StudioPalette::rule());
}

} // namespace quillmark
