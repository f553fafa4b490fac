/*
 * Builds the share options panel: a passcode field, an expiry picker filled from every ShareExpiry
 * case, and a selectable tunnel command. User edits are written into the share controller's
 * options one field at a time. The controller's changed signal drives refresh, which pushes the
 * current options back into the widgets without overwriting text being typed.
 */
#include "ui/sheets/SharePackControls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/share/ShareController.h"
#include "platform/foundation/RawValues.h"
#include "ui/kit/StudioEyebrow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/DeliverySheetRules.h"
#include "ui/sheets/SelectableText.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {
namespace {

StudioText* note(const char* text) {
    // The text is made without a parent; adding it to a layout gives it the layout's widget as its
    // parent.
    return new StudioText(QString::fromUtf8(text), studioFont(11), StudioRole::muted);
}

} // namespace

SharePackControls::SharePackControls(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new StudioEyebrow(QStringLiteral("Share")));
    column->addWidget(note(DeliveryTexts::shareSubtitle));
    column->addWidget(note(DeliveryTexts::staysLocal));
    passcode_ = new SheetTextField(QStringLiteral("Passcode"), this);
    passcode_->setAccessibleName(QStringLiteral("Passcode"));
    column->addWidget(passcode_);
    column->addWidget(note(DeliveryTexts::passcodeNote));

    auto* expiryRow = new QHBoxLayout;
    expiryRow->setSpacing(8);
    expiryRow->addWidget(new StudioText(QStringLiteral("Link expires"), studioFont(13), StudioRole::ink, 1));
    expiry_ = new QComboBox(this);
    expiry_->setAccessibleName(QStringLiteral("Link expires"));
    for (const ShareExpiry each : allCases<ShareExpiry>()) {
        const std::string_view text = label(each);
        expiry_->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                         static_cast<int>(each));
    }
    expiryRow->addWidget(expiry_);
    expiryRow->addStretch(1);
    column->addLayout(expiryRow);

    tunnel_ = new SelectableText(studioMonoFont(11), 0, this);
    tunnel_->setAccessibleName(QStringLiteral("Tunnel command"));
    column->addWidget(tunnel_);

    // Every keystroke and pick is one edit of the options, applied at the next share.
    connect(passcode_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The whole options struct is copied and only one field changed before it is written back.
        // A passcode edit therefore keeps the expiry, and the reverse.
        ShareOptions options = state_.share().state().shareOptions;
        options.passcode = text.toStdString();
        state_.share().setShareOptions(options);
    });
    connect(expiry_, &QComboBox::activated, this, [this](int index) {
        ShareOptions options = state_.share().state().shareOptions;
        // activated fires only for user picks, so setting the index in refresh does not come back
        // here.
        options.expiry = static_cast<ShareExpiry>(expiry_->itemData(index).toInt());
        state_.share().setShareOptions(options);
    });
    connect(&state_.share(), &ShareController::changed, this, &SharePackControls::refresh);
    connect(&state_, &AppState::appearanceChanged, this, &SharePackControls::applyColours);
    refresh();
}

void SharePackControls::refresh() {
    const ShareOptions& options = state_.share().state().shareOptions;
    const QString passcode = QString::fromStdString(options.passcode);
    // While the field has focus its text is left alone, so a controller refresh in mid-typing
    // cannot reset what the user sees.
    if (!passcode_->hasFocus() && passcode_->text() != passcode)
        passcode_->setText(passcode);
    // Blocks the picker's signals while its index is set from the model, so the change is not
    // reported as an edit.
    const QSignalBlocker quiet(expiry_);
    // findData gives -1 for a value with no item, which leaves the picker with no current choice.
    expiry_->setCurrentIndex(expiry_->findData(static_cast<int>(options.expiry)));
    tunnel_->setShownText(QString::fromStdString(state_.share().shareTunnelCommand()));
}

void SharePackControls::applyColours() {
    passcode_->applyColours();
    tunnel_->applyColours();
}

} // namespace quillmark
