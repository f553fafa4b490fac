/*
 * Lets the user re-enter the OpenAI key where a Rescue message asks for it. refreshControls()
 * enables Save only for a non-blank draft while no save runs. save() stores the key on a worker
 * through saveTask_, shows the outcome in the message label and emits answered(). Settings instead
 * flags the settings sheet to open with the key revealed.
 */
#include "ui/sheets/RescueKeyRecovery.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "stills/rescue/OpenAIKeyStore.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/sheets/KeyStoreChoice.h"
#include "ui/sheets/OpenAIKeyRowRules.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {

RescueKeyRecovery::RescueKeyRecovery(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setMaximumWidth(widest);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    field_ = new SheetTextField(QString::fromUtf8(KeyRowTexts::placeholder.data()), this);
    field_->setEchoMode(QLineEdit::Password);
    field_->setAccessibleName(QStringLiteral("OpenAI API key"));
    column->addWidget(field_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    save_ = new StudioGhostButton(
        QStringLiteral("Save key"), [this] { save(); }, this);
    settings_ = new StudioGhostButton(
        QStringLiteral("Settings"), [this] { openSettings(); }, this);
    buttons->addWidget(save_);
    buttons->addWidget(settings_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    message_ = new RoleLabel(QString(), studioFont(11), StudioRole::muted, this);
    message_->setWordWrap(true);
    message_->hide();
    column->addWidget(message_);
    connect(field_, &QLineEdit::textChanged, this, [this] { refreshControls(); });
    refreshControls();
}

RescueKeyRecovery::~RescueKeyRecovery() = default;

QString RescueKeyRecovery::messageText() const {
    return message_->text();
}

void RescueKeyRecovery::save() {
    // Ignores a press while a save runs, and a draft that trims to nothing.
    if (saving_ || trimmedKeyDraft(field_->text().toStdString()).empty())
        return;
    saving_ = true;
    refreshControls();
    // Shared ending of success and failure: clears saving_, shows the text (hiding the label when
    // it is empty) and refreshes Save before emitting answered().
    const auto show = [this](const QString& text) {
        saving_ = false;
        message_->setText(text);
        message_->setVisible(!text.isEmpty());
        refreshControls();
        emit answered();
    };
    // The draft is copied at the press, so typing during the save does not change what is stored.
    saveTask_.start([&store = imageEditKeyStore(state_), draft = field_->text().toStdString()](
                        const TaskTicket&) { OpenAIKeyStore::saveKey(store, draft); },
                    [this, show] {
                        // Clearing fires textChanged while saving_ is still true. show() then
                        // refreshes again, finds an empty draft and leaves Save disabled.
                        field_->clear();
                        show(QString::fromUtf8(KeyRowTexts::saved.data()));
                    },
                    [show](std::exception_ptr error) {
                        try {
                            // Rethrown only to read the failure's message. An exception that is
                            // not a std::exception gets a generic line.
                            std::rethrow_exception(error);
                        } catch (const std::exception& failure) {
                            show(QString::fromStdString(failure.what()));
                        } catch (...) {
                            show(QStringLiteral("The OpenAI key could not be stored."));
                        }
                    });
}

void RescueKeyRecovery::openSettings() {
    SheetState sheets = state_.sheets();
    sheets.isShowingSettings = true;
    sheets.revealOpenAIKey = true;
    state_.setSheets(sheets);
}

void RescueKeyRecovery::refreshControls() {
    const bool enabled = !saving_ && !trimmedKeyDraft(field_->text().toStdString()).empty();
    save_->setEnabled(enabled);
    // A disabled Save also dims its label to 40% opacity.
    save_->setLabelOpacity(enabled ? 1.0 : 0.4);
}

} // namespace quillmark
