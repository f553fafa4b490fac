/*
 * Builds a new widget for one review section, owned by the given parent. The batch section gets a
 * picker bar, a recipe bar and a social wall stacked in a column. Lyrics and audio get their
 * desks. Every other section gets a centred empty state headed by the section's title.
 */
#include "ui/review/ContentViewSections.h"

#include <QVBoxLayout>

#include "app/AppState.h"
#include "ui/player/AudioDesk.h"
#include "ui/player/LyricsDesk.h"
#include "ui/review/SectionPickerBar.h"
#include "ui/review/SocialRecipeBar.h"
#include "ui/review/SocialViewActions.h"
#include "ui/review/SocialWall.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {
namespace {

QWidget* socialContent(AppState& state, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The same actions value is passed to all three views.
    const SocialViewActions actions = socialViewActions(state);
    column->addWidget(new SectionPickerBar(state, actions, content));
    column->addWidget(new SocialRecipeBar(state, actions, content));
    // The wall takes the height left over by the two bars.
    column->addWidget(new SocialWall(state, actions, thumbnailPosterLoader(), content), 1);
    return content;
}

QWidget* emptyTab(AppState& state, ReviewSection section, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(8);
    column->addStretch(1);
    const QuillmarkProject* project = state.selectedProject();
    // Titles follow the project's preset; without a selected project, the full preset's titles are
    // used.
    const auto titles = reviewSectionTitles(project ? project->preset : PackPreset::full);
    auto* eyebrow = eyebrowLabel(QString::fromStdString(titles[reviewSectionIndex(section)]), content);
    eyebrow->setAlignment(Qt::AlignCenter);
    column->addWidget(eyebrow);
    auto* body =
        sheetBodyLabel(QStringLiteral("Nothing to review here yet. Run pack fills this tab."), true, content);
    body->setAlignment(Qt::AlignCenter);
    column->addWidget(body);
    column->addStretch(1);
    return content;
}

} // namespace

QWidget* makeSectionContent(AppState& state, ReviewSection section, QWidget* parent) {
    switch (section) {
    case ReviewSection::batch:
        return socialContent(state, parent);
    case ReviewSection::lyrics:
        return new LyricsDesk(state, parent);
    case ReviewSection::audio:
        return new AudioDesk(state, {}, parent);
    default:
        return emptyTab(state, section, parent);
    }
}

} // namespace quillmark
