/*
 * Builds the bar's layout and maps each button to its job. The constructor stacks a heading, a
 * note and a ChipFlowLayout of ghost buttons taken from emptyJobBarEntries. Each button's callback
 * calls run, which switches on the entry's job to the matching pack-job call on the model.
 * paintEvent draws the panel fill with a one-pixel rule along the top, and changeEvent repaints on
 * palette changes.
 */
#include "ui/kit/EmptyJobBar.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/pack/PackJobController.h"
#include "ui/kit/ChipFlowLayout.h"
#include "ui/kit/EmptyJobBarJobs.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioText.h"

namespace quillmark {
namespace {

// Every EmptyBarJob value has a case and each case returns. The two stem jobs both go through
// startPack with a request from stemSplitJob and differ only in the lyrics flag.
void run(AppState& state, EmptyBarJob job) {
    switch (job) {
    case EmptyBarJob::heroes:
        state.packJob().selectHeroes();
        return;
    case EmptyBarJob::stills:
        state.packJob().scoreStills();
        return;
    case EmptyBarJob::bestMoments:
        state.packJob().analyzeBestMoments();
        return;
    case EmptyBarJob::clips:
        state.packJob().findClips();
        return;
    case EmptyBarJob::socialVerticals:
        state.packJob().runBatch();
        return;
    case EmptyBarJob::stems:
        state.packJob().startPack(stemSplitJob(false));
        return;
    case EmptyBarJob::stemsAndLyrics:
        state.packJob().startPack(stemSplitJob(true));
        return;
    case EmptyBarJob::timeline:
        state.packJob().analyzeTimeline();
        return;
    }
}

} // namespace

EmptyJobBar::EmptyJobBar(AppState& state, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 12);
    column->setSpacing(10);
    column->addWidget(
        new StudioText(QStringLiteral("What to run"), studioFont(11, QFont::DemiBold), StudioRole::ink, 1));
    column->addWidget(new StudioText(
        QStringLiteral("Each button is a separate job. Run pack follows the preset at the top."),
        studioFont(11), StudioRole::muted));
    auto* flow = new ChipFlowLayout(8);
    for (const EmptyBarEntry& entry : emptyJobBarEntries()) {
        // The string_view is converted with its explicit size, because a string_view need not end
        // in a null character.
        auto* button = new StudioGhostButton(QString::fromUtf8(entry.title.data(), entry.title.size()),
                                             [&state, job = entry.job] { run(state, job); });
        flow->addWidget(button);
        // Appended in entry order, so buttons() lines up index for index with emptyJobBarEntries.
        buttons_ << button;
    }
    column->addLayout(flow);
    // Height-for-width lets the bar's height follow the number of chip rows its width allows.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EmptyJobBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::panel());
    // A one-pixel rule along the top edge, drawn over the panel fill.
    painter.fillRect(QRect(0, 0, width(), 1), StudioPalette::rule());
}

void EmptyJobBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace quillmark
