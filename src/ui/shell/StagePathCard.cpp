/*
 * Shows the selected project's path card: a column of text lines beside a close button, on the
 * panel colour with a one-pixel rule along the top. refresh sets visibility through
 * stageShowsPathCard and fills the lines from pathCardLines. It runs on construction, through
 * followSelectedProject, and on selection, review and master-session changes. Closing asks the
 * master session to dismiss the card for the selected project.
 */
#include "ui/shell/StagePathCard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/master/MasterSession.h"
#include "platform/system/UserDefaults.h"
#include "ui/kit/BannerPills.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioText.h"
#include "ui/shell/StageNoticeRules.h"

namespace quillmark {

StagePathCard::StagePathCard(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), column_(new QVBoxLayout) {
    setObjectName(QStringLiteral("stagePathCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(8);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(6);
    row->addLayout(column_, 1);
    AppState* model = &state_;
    close_ = new NoticeCloseButton(
        QStringLiteral("Close"),
        [model] {
            if (const QuillmarkProject* project = model->selectedProject())
                model->master().dismissPathCard(*project);
        },
        this);
    row->addWidget(close_, 0, Qt::AlignTop);
    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &StagePathCard::refresh);
    connect(&state_, &AppState::reviewChanged, this, &StagePathCard::refresh);
    connect(&state_.master(), &MasterSession::changed, this, &StagePathCard::refresh);
    refresh();
}

void StagePathCard::refresh() {
    const QuillmarkProject* project = state_.selectedProject();
    const bool shows = stageShowsPathCard(project, UserDefaults::standard(),
                                          state_.master().state().resolvedPreviewURL.has_value());
    setVisible(shows);
    if (!shows)
        return;
    // Line labels are reused: extras are deleted from the end and missing ones appended. Going
    // from three lines to two deletes the third, and going back to four appends two 12-point
    // labels.
    const auto texts = pathCardLines(*project);
    while (lines_.size() > texts.size()) {
        delete lines_.back();
        lines_.pop_back();
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i == lines_.size()) {
            // Only the first line is 13-point medium. A label keeps the font it was made with, and
            // its index never changes, so the first label always keeps that font.
            const QFont font = i == 0 ? studioFont(13, QFont::Medium) : studioFont(12);
            lines_.push_back(new StudioText({}, font, StudioRole::ink, 0, this));
            column_->addWidget(lines_.back());
        }
        lines_[i]->setText(QString::fromStdString(texts[i]));
    }
}

void StagePathCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::panel());
    painter.fillRect(QRect(0, 0, width(), 1), StudioPalette::rule());
}

} // namespace quillmark
