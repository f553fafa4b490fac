/*
 * Builds one inventory row as a card, with the title and detail stacked on the left and, on the
 * right, either a Reveal button or a "Not made yet" note. setRow stores the row and refreshes all
 * four widgets, and the row it stored is what the Reveal button later passes on.
 */
#include "ui/player/ProjectFileRowView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioText.h"

namespace quillmark {

ProjectFileRowView::ProjectFileRowView(std::function<void(const ProjectFileRow&)> reveal, QWidget* parent)
    : DeskCardFrame(8, parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new StudioText({}, studioFont(13, QFont::Medium), StudioRole::ink, 1, this);
    detail_ = new StudioText({}, studioFont(11), StudioRole::muted, 1, this);
    texts->addWidget(title_);
    // A long path takes the row's free width and ends in an ellipsis rather
    // than widening the desk.
    detail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    reveal_ = new StudioGhostButton(
        QStringLiteral("Reveal"), [this, reveal = std::move(reveal)] { reveal(row_); }, this);
    notMade_ = new StudioText(QStringLiteral("Not made yet"), studioFont(11), StudioRole::muted, 1, this);
    row->addWidget(reveal_, 0, Qt::AlignVCenter);
    row->addWidget(notMade_, 0, Qt::AlignVCenter);
    // Run once on the default row so that exactly one of Reveal and the note is visible before any
    // caller sets a row.
    setRow(row_);
}

void ProjectFileRowView::setRow(const ProjectFileRow& row) {
    row_ = row;
    title_->setText(QString::fromStdString(row_.title));
    detail_->setText(QString::fromStdString(row_.detail));
    reveal_->setVisible(row_.isPresent);
    notMade_->setVisible(!row_.isPresent);
}

} // namespace quillmark
