/*
 * Builds the Rescue card's key row and runs every keyring call and key test through two TaskHandle
 * workers. The stored-key read, Save and Remove share storeTask_, and Save and Remove raise busy_.
 * Test uses testTask_ and testing_. Each action raises its flag and refreshes the buttons before
 * it starts. Its answer clears the flag, updates storedMasked_ or message_, and emits answered().
 * Every state change ends in refreshControls, which turns the field text, the stored mask and both
 * flags into what is enabled and shown.
 */
#include "ui/sheets/OpenAIKeySettingsRow.h"

#include <optional>
#include <string>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "stills/rescue/OpenAIImageEditClient.h"
#include "stills/rescue/OpenAIKeyStore.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioSheetBody.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/KeyStoreChoice.h"
#include "ui/sheets/OpenAIKeyRowRules.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {
namespace {

// Uses the view's explicit length, so the text need not be null-terminated.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The masked stored key; none when there is none or the keyring refused the
// read (a refused read shows as no key, and is in the failure log already).
std::optional<std::string> maskedStoredKey(secrets::SecretBackend& store) {
    try {
        if (const auto key = OpenAIKeyStore::loadKey(store))
            return OpenAIKeyStore::maskedKey(*key);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Turns a worker's captured exception into the message line: a std::exception gives its what()
// text, and anything else gives a fixed sentence.
QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromStdString(failure.what());
    } catch (...) {
        return QStringLiteral("The OpenAI key could not be stored.");
    }
}

} // namespace

OpenAIKeySettingsRow::OpenAIKeySettingsRow(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        new StudioText(qt(KeyRowTexts::title), studioFont(13, QFont::Medium, 0.2), StudioRole::ink, 1, this));
    column->addWidget(new StudioSheetBody(qt(KeyRowTexts::note), true, this));

    // Hidden until a stored key is known; refreshControls shows it whenever storedMasked_ is
    // non-empty.
    stored_ = new RoleLabel(QString(), studioMonoFont(12), StudioRole::muted, this);
    stored_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stored_->hide();
    column->addWidget(stored_);

    field_ = new SheetTextField(qt(KeyRowTexts::placeholder), this);
    // Password echo keeps the typed key off the screen; the text is read only when a worker
    // starts, and it is cleared after a successful save or removal.
    field_->setEchoMode(QLineEdit::Password);
    field_->setAccessibleName(qt(KeyRowTexts::title));
    column->addWidget(field_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    save_ = new StudioGhostButton(
        QStringLiteral("Save key"), [this] { save(); }, this);
    test_ = new StudioGhostButton(
        QStringLiteral("Test key"), [this] { test(); }, this);
    remove_ = new StudioGhostButton(
        QStringLiteral("Remove key"), [this] { remove(); }, this);
    buttons->addWidget(save_);
    buttons->addWidget(test_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    column->addLayout(buttons);

    progress_ = new QWidget(this);
    auto* progressRow = new QHBoxLayout(progress_);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    auto* spinner = new QProgressBar(progress_);
    // A 0..0 range makes the bar an indeterminate busy indicator instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(60, 6);
    progressRow->addWidget(spinner);
    progressRow->addWidget(new StudioSheetBody(qt(KeyRowTexts::testing), true, progress_));
    progressRow->addStretch(1);
    column->addWidget(progress_);

    messageBody_ = new StudioSheetBody(QString(), true, this);
    column->addWidget(messageBody_);

    // Each edit re-runs the enablement rules, so Save and Test follow the draft as it is typed.
    connect(field_, &QLineEdit::textChanged, this, [this] { refreshControls(); });
    // Initial state before any read: the field and mask are empty, so Save and Test are off,
    // Remove is hidden, and neither progress nor message shows.
    refreshControls();
}

OpenAIKeySettingsRow::~OpenAIKeySettingsRow() = default;

QString OpenAIKeySettingsRow::storedText() const {
    return storedMasked_.isEmpty() ? QString() : qt(KeyRowTexts::storedPrefix) + storedMasked_;
}

// Each showing starts a fresh read, so the mask follows the keyring as it is now.
void OpenAIKeySettingsRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshStored();
}

void OpenAIKeySettingsRow::refreshStored() {
    // A save or removal running reads the key itself when it ends.
    if (busy_)
        return;
    // The worker reads and masks the key; the answer stores the mask (empty when none) and
    // re-derives the buttons. busy_ is not raised for this read.
    storeTask_.start(
        [&store = imageEditKeyStore(state_)](const TaskTicket&) { return maskedStoredKey(store); },
        [this](std::optional<std::string> masked) {
            storedMasked_ = QString::fromStdString(masked.value_or(""));
            refreshControls();
            emit answered();
        });
}

void OpenAIKeySettingsRow::save() {
    // The guard uses the trimmed draft, but the worker is handed field_->text() exactly as typed.
    if (isBusy() || trimmedKeyDraft(field_->text().toStdString()).empty())
        return;
    // busy_ is raised and the buttons are disabled before the worker starts, so a second click
    // cannot start another save.
    busy_ = true;
    refreshControls();
    storeTask_.start(
        [&store = imageEditKeyStore(state_), draft = field_->text().toStdString()](const TaskTicket&) {
            // Reading the key back after the save makes the shown mask reflect what the keyring
            // now holds, not the draft.
            OpenAIKeyStore::saveKey(store, draft);
            return maskedStoredKey(store);
        },
        [this](std::optional<std::string> masked) {
            busy_ = false;
            // Only a successful save forgets the draft; on failure the typed key stays in the
            // field.
            clearDraft();
            storedMasked_ = QString::fromStdString(masked.value_or(""));
            // An empty mask after the save gives "Key removed.", otherwise "Key saved on this
            // computer.".
            setMessage(qt(keySaveOutcome(storedMasked_.toStdString())));
            emit answered();
        },
        [this](std::exception_ptr error) {
            busy_ = false;
            setMessage(errorText(error));
            emit answered();
        });
}

void OpenAIKeySettingsRow::test() {
    if (isBusy())
        return;
    // Test leaves busy_ alone; testing_ by itself blocks the other actions through isBusy().
    testing_ = true;
    // Clearing the message also runs refreshControls, which now sees testing_: it shows the
    // progress row and disables the buttons.
    setMessage(QString());
    testTask_.start(
        [&store = imageEditKeyStore(state_), typed = trimmedKeyDraft(field_->text().toStdString()),
         session = ImageEditSession::fromUserDefaults()](const TaskTicket& ticket) {
            // A typed key is tested first. With an empty draft, the stored key is loaded on the
            // worker, and a failed load leaves the key empty, which is still passed to testKey.
            std::string key = typed;
            if (key.empty()) {
                try {
                    key = OpenAIKeyStore::loadKey(store).value_or("");
                } catch (const std::exception&) {
                }
            }
            // The ticket's stop token and keyTestTimeout are both handed to the test call.
            OpenAIImageEditClient::testKey(key, session, OpenAIImageEditClient::keyTestTimeout,
                                           ticket.stopToken());
        },
        [this] {
            // testing_ is cleared before setMessage, so its refresh hides the progress row and
            // shows the outcome.
            testing_ = false;
            setMessage(qt(KeyRowTexts::accepted));
            emit answered();
        },
        [this](std::exception_ptr error) {
            testing_ = false;
            setMessage(errorText(error));
            emit answered();
        });
}

void OpenAIKeySettingsRow::remove() {
    if (isBusy())
        return;
    busy_ = true;
    refreshControls();
    storeTask_.start(
        [&store = imageEditKeyStore(state_)](const TaskTicket&) {
            // The removal does not read the key back, so on success the mask is cleared directly.
            OpenAIKeyStore::deleteKey(store, OpenAIKeyStore::keychainService,
                                      OpenAIKeyStore::keychainAccount);
        },
        [this] {
            busy_ = false;
            clearDraft();
            storedMasked_.clear();
            setMessage(qt(KeyRowTexts::removed));
            emit answered();
        },
        [this](std::exception_ptr error) {
            busy_ = false;
            setMessage(errorText(error));
            emit answered();
        });
}

void OpenAIKeySettingsRow::clearDraft() {
    field_->clear();
    refreshControls();
}

// Like clearDraft, this goes through refreshControls, so the message line and buttons update at
// once.
void OpenAIKeySettingsRow::setMessage(const QString& message) {
    message_ = message;
    refreshControls();
}

// The rules give the button states; the rest of the row mirrors storedMasked_, testing_ and
// message_.
void OpenAIKeySettingsRow::refreshControls() {
    const KeyRowEnablement enablement =
        keyRowEnablement(field_->text().toStdString(), storedMasked_.toStdString(), testing_, busy_);
    const auto offer = [](StudioGhostButton* button, bool enabled) {
        button->setEnabled(enabled);
        // A disabled button also has its label dimmed to 0.4 opacity.
        button->setLabelOpacity(enabled ? 1.0 : 0.4);
    };
    offer(save_, enablement.saveEnabled);
    offer(test_, enablement.testEnabled);
    // With a stored key, Remove stays visible during a running action; it is only disabled.
    remove_->setVisible(enablement.removeShown);
    remove_->setEnabled(enablement.removeEnabled);
    stored_->setText(storedText());
    stored_->setVisible(!storedMasked_.isEmpty());
    progress_->setVisible(testing_);
    messageBody_->setText(message_);
    // The message is hidden during a test so the progress row takes its place, and it returns when
    // the test ends.
    messageBody_->setVisible(!testing_ && !message_.isEmpty());
}

} // namespace quillmark
