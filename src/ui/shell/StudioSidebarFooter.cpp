/*
 * Builds the sidebar footer: a column with 16-point side margins and a 14-point bottom margin,
 * holding the appearance toggle above the local-only mark, both left-aligned.
 */
#include "ui/shell/StudioSidebarFooter.h"

#include <QVBoxLayout>

#include "ui/kit/AppearanceToggle.h"
#include "ui/kit/LocalOnlyMark.h"

namespace quillmark {

QWidget* makeStudioSidebarFooter(AppState& state, QWidget* parent) {
    auto* footer = new QWidget(parent);
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(16, 0, 16, 14);
    column->setSpacing(10);
    column->addWidget(new AppearanceToggle(state, true, footer), 0, Qt::AlignLeft);
    column->addWidget(new LocalOnlyMark(footer), 0, Qt::AlignLeft);
    return footer;
}

} // namespace quillmark
