/*
 * Stacks a serif title and, when one is given, a muted subtitle in a column with no margins, so
 * the heading's height follows its width.
 */
#include "ui/kit/StudioSheetHeading.h"

#include <QVBoxLayout>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioText.h"

namespace quillmark {

StudioSheetHeading::StudioSheetHeading(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    title_ = new StudioText(title, studioSerifFont(22, QFont::Medium, 0.35), StudioRole::ink, 2);
    title_->setMinimumLineHeight(30);
    column->addWidget(title_);
    // An empty subtitle creates no widget, so subtitle_ stays null and the 8-pt spacing never
    // appears.
    if (!subtitle.isEmpty()) {
        subtitle_ = new StudioText(subtitle, studioFont(13, QFont::Normal, 0.2), StudioRole::muted);
        column->addWidget(subtitle_);
    }
    // The Minimum vertical policy with height-for-width lets the wrapped lines claim the height
    // they need at the given width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Does nothing when the heading was built without a subtitle, and never adds one later.
void StudioSheetHeading::setSubtitle(const QString& subtitle) {
    if (subtitle_ != nullptr)
        subtitle_->setText(subtitle);
}

} // namespace quillmark
