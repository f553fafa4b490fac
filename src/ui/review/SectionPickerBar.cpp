/*
 * Shows one chip per song section of the selected project and rebuilds all of them on each
 * refresh, which follows the selected project and selection changes. A chip click forwards the
 * section's name through the injected `selectSongSection` action. The bar keeps no range itself,
 * so the highlight moves only after the model changes and `refresh` runs.
 */
#include "ui/review/SectionPickerBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "social/SocialViewRules.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"

namespace quillmark {

SectionPickerBar::SectionPickerBar(AppState& state, SocialViewActions actions, QWidget* parent)
    : QWidget(parent), state_(state), actions_(std::move(actions)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 8, 24, 9); // the hairline takes the bottom point
    row->setSpacing(8);
    chipRow_ = new QHBoxLayout;
    chipRow_->setSpacing(8);
    row->addLayout(chipRow_);
    row->addStretch(1);
    auto* noteLabel = new QLabel(QString::fromUtf8(note));
    noteLabel->setFont(studioFont(11));
    QPalette palette = noteLabel->palette();
    palette.setColor(QPalette::WindowText, StudioPalette::muted());
    noteLabel->setPalette(palette);
    row->addWidget(noteLabel);

    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &SectionPickerBar::refresh);
    refresh();
}

void SectionPickerBar::select(const SongSection& section) {
    // With no action given, a chip click does nothing.
    if (actions_.selectSongSection)
        actions_.selectSongSection(section.name);
}

void SectionPickerBar::refresh() {
    for (StudioPlainButton* chip : chips_) {
        // Out of the row at once, so no paint shows old and new chips side
        // by side; deleted later, as the clicked chip may be the one going.
        chipRow_->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    chips_.clear();
    const QuillmarkProject* project = state_.selectedProject();
    // With no project the row stays empty.
    if (!project)
        return;
    for (const SongSection& section : pickerSections(*project)) {
        // The active chip gets ink text, the selected fill and the "selected" property; every chip
        // keeps the rule-coloured outline.
        const bool active = isActive(section, *project);
        const QString name = QString::fromStdString(section.name);
        auto* chip = new StudioPlainButton(name);
        chip->setFont(studioFont(11, QFont::Medium));
        chip->setPadding(QMargins(9, 5, 9, 5));
        chip->setTextColor(active ? StudioPalette::ink() : StudioPalette::muted());
        chip->setCapsule(active ? std::optional<QColor>(StudioPalette::selectedChipFill()) : std::nullopt,
                         StudioPalette::rule());
        chip->setProperty("selected", active);
        // The whole-range chip clears In–Out instead of setting it, so its tooltip says so.
        chip->setToolTip(section.name == wholeRangeSectionName
                             ? QStringLiteral("Clear In–Out and use the full master")
                             : QStringLiteral("Set In–Out to ") + name);
        // The section is captured by copy, so the handler still holds it after the loop and after
        // later rebuilds.
        connect(chip, &QAbstractButton::clicked, this, [this, section] { select(section); });
        chipRow_->addWidget(chip);
        chips_.push_back(chip);
    }
}

void SectionPickerBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::panel());
    // The hairline is filled after the panel so it stays on top along the bottom pixel row.
    painter.fillRect(QRect(0, height() - 1, width(), 1), StudioPalette::rule());
}

} // namespace quillmark
