/*
 * Builds the share-pack dialog: a header, a scrolling body holding the shared SharePackControls
 * and a folder note, and a footer of five buttons. Cancel rejects the dialog, and the other four
 * call straight into ShareController. refresh recomputes which of those four are enabled, based on
 * whether a preview link exists and on the selected project. It runs on every controller,
 * selection and project-list change, and on changes to the selected project.
 */
#include "ui/sheets/ShareSheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/share/ShareController.h"
#include "ui/kit/StudioEyebrow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioSheetHeading.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/DeliverySheetRules.h"
#include "ui/sheets/SharePackControls.h"
#include "ui/sheets/SheetFooter.h"
#include "ui/sheets/SheetScrollBody.h"

namespace quillmark {

ShareSheet::ShareSheet(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setWindowTitle(QStringLiteral("Share pack"));
    // The sheet cannot be resized; its size comes from shareSheetWidth and shareSheetHeight.
    setFixedSize(shareSheetWidth, shareSheetHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setSpacing(14);
    header->addWidget(new StudioEyebrow(QStringLiteral("Delivery")));
    header->addWidget(new StudioSheetHeading(QStringLiteral("Share pack"),
                                             QString::fromUtf8(DeliveryTexts::shareSubtitle)));
    column->addLayout(header);
    column->addSpacing(12);

    const SheetScrollBody middle = makeSheetScrollBody(this);
    QWidget* body = middle.body;
    QVBoxLayout* bodyColumn = middle.column;
    controls_ = new SharePackControls(state_, body);
    bodyColumn->addWidget(controls_);
    bodyColumn->addWidget(
        new StudioText(QString::fromUtf8(DeliveryTexts::shareFolderNote), studioFont(11), StudioRole::muted));
    bodyColumn->addStretch(1);
    column->addWidget(middle.scroll, 1);

    auto* footer = new SheetFooter(this);
    auto* buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(0, 14, 0, 0);
    cancel_ = new StudioGhostButton(
        QStringLiteral("Cancel"), [this] { reject(); }, footer);
    cancel_->setMutedTitle(true);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    ShareController& share = state_.share();
    copyLink_ = new StudioGhostButton(
        QStringLiteral("Copy link"), [&share] { share.copySharePreviewLink(); }, footer);
    reveal_ = new StudioGhostButton(
        QStringLiteral("Reveal Share folder"), [&share] { share.revealShareFolder(); }, footer);
    preview_ = new StudioGhostButton(
        QStringLiteral("Preview locally"), [&share] { share.openSharePage(); }, footer);
    share_ = new StudioPrimaryButton(
        QStringLiteral("Share pack\u2026"), {}, false, [&share] { share.share(); }, footer);
    // Five buttons share the sheet's width: a little less room around each title.
    buttons->setSpacing(6);
    for (StudioPlainButton* button :
         std::initializer_list<StudioPlainButton*>{cancel_, copyLink_, reveal_, preview_, share_}) {
        button->setPadding(QMargins(9, 7, 9, 7));
        // Cancel was already added before the stretch, so it sits alone on the left while the
        // other four line up on the right. All five still get the narrower padding.
        if (button != cancel_)
            buttons->addWidget(button);
    }
    column->addWidget(footer);

    connect(&share, &ShareController::changed, this, &ShareSheet::refresh);
    connect(&state_, &AppState::selectionChanged, this, &ShareSheet::refresh);
    connect(&state_, &AppState::projectListChanged, this, &ShareSheet::refresh);
    connect(&state_, &AppState::projectChanged, this, [this](const Uuid& id) {
        // Changes to other projects leave the buttons alone; only a change to the selected project
        // refreshes them.
        if (state_.selectedProjectID() == id)
            refresh();
    });
    connect(&state_, &AppState::appearanceChanged, this, &ShareSheet::applyColours);
    applyColours();
    // This runs last, after every button exists, so the enabled states are set before the sheet
    // first shows.
    refresh();
}

void ShareSheet::refresh() {
    const ShareController& share = state_.share();
    const ShareSheetButtons live =
        shareSheetButtons(share.state().sharePreviewURL.has_value(), state_.selectedProject());
    copyLink_->setEnabled(live.copyLink);
    reveal_->setEnabled(live.revealShareFolder);
    preview_->setEnabled(live.previewLocally);
    share_->setEnabled(live.sharePack);
}

void ShareSheet::applyColours() {
    // Colours are read from the palette at paint time, so a repaint is all a new appearance needs.
    update();
}

void ShareSheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioPalette::canvas());
}

} // namespace quillmark
