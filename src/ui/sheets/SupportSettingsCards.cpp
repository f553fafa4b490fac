/*
 * Builds the Social sizes, Privacy and Support cards and the accent-coloured link buttons they
 * use. Social sizes keeps a format picker and the export options in step in both directions.
 * Privacy and Support open their pages through the folder actions. Copy diagnostics clears the
 * clipboard and reads and masks the stored key in a task. The task's result callback then puts the
 * diagnostics text on the clipboard and marks the card as copied.
 */
#include "ui/sheets/SupportSettingsCards.h"

#include <optional>
#include <string>

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/folders/FolderActions.h"
#include "model/DisplayTexts.h"
#include "model/Preferences.h"
#include "stills/rescue/OpenAIKeyStore.h"
#include "ui/kit/SocialFormatPicker.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioSheetBody.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/KeyStoreChoice.h"

namespace quillmark {
namespace {

class LinkButton : public StudioPlainButton {
  public:
    LinkButton(const QString& title, QWidget* parent) : StudioPlainButton(title, parent) {
        setFont(studioFont(13, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setPadding(QMargins(0, 2, 0, 2));
        setTextColor(StudioPalette::accent());
    }
};

} // namespace

StudioPlainButton* settingsLink(const QString& title, std::function<void()> action, QWidget* parent) {
    auto* link = new LinkButton(title, parent);
    // The link itself is the connection's context, so the action stops with the link; the moved
    // function lives inside the lambda.
    QObject::connect(link, &QAbstractButton::clicked, link, [action = std::move(action)] { action(); });
    return link;
}

SocialSizesCard::SocialSizesCard(AppState& state, QWidget* parent)
    : SettingsCard(QStringLiteral("Social sizes"), QString(), parent) {
    // The picker starts from the formats stored in the export options.
    picker_ = new SocialFormatPicker(state.exportOptions().socialFormats, this);
    content()->addWidget(picker_);
    connect(picker_, &SocialFormatPicker::formatsEdited, this,
            [&state](const std::vector<SocialFormat>& formats) {
                // The picker's formats replace only socialFormats; the rest of the export options
                // is copied through unchanged.
                ExportOptions options = state.exportOptions();
                options.socialFormats = formats;
                state.setExportOptions(options);
            });
    // Any change to the export options, from this card or elsewhere, pushes the stored formats
    // back into the picker.
    connect(&state, &AppState::exportOptionsChanged, this,
            [this, &state] { picker_->setFormats(state.exportOptions().socialFormats); });
}

PrivacyCard::PrivacyCard(AppState& state, QWidget* parent)
    : SettingsCard(QStringLiteral("Privacy"), QString(), parent) {
    content()->setSpacing(12);
    content()->addWidget(
        new StudioSheetBody(QStringLiteral("Today, the master is processed on this computer. When "
                                           "you run Rescue, Quillmark sends the picked still JPEG."),
                            true, this));
    privacy_ = settingsLink(
        QStringLiteral("Privacy Policy"), [&state] { state.folders().openURL(QuillmarkLinks::privacyURL()); },
        this);
    terms_ = settingsLink(
        QStringLiteral("Terms"), [&state] { state.folders().openURL(QuillmarkLinks::termsURL()); }, this);
    content()->addWidget(privacy_, 0, Qt::AlignLeft);
    content()->addWidget(terms_, 0, Qt::AlignLeft);
}

SupportCard::SupportCard(AppState& state, QWidget* parent)
    : SettingsCard(QStringLiteral("Support"), QString(), parent), state_(state) {
    content()->setSpacing(10);
    content()->addWidget(
        settingsNote(QStringLiteral("Version ") + QString::fromStdString(appVersionLabel()), this));
    content()->addWidget(
        settingsNote(QStringLiteral("Distribution: ") + QString::fromStdString(distributionChannel()), this));
    content()->addWidget(settingsNote(
        QStringLiteral("Copy includes the last open error, the master file, and the recent log."), this));
    copy_ = new StudioGhostButton(
        QStringLiteral("Copy diagnostics"), [this] { copyDiagnostics(); }, this);
    content()->addWidget(copy_, 0, Qt::AlignLeft);
    support_ = settingsLink(
        QStringLiteral("Support"), [this] { state_.folders().openURL(QuillmarkLinks::supportURL()); }, this);
    content()->addWidget(support_, 0, Qt::AlignLeft);
}

void SupportCard::copyDiagnostics() {
    // Cleared first, so the clipboard holds no earlier text while the key is being read.
    QGuiApplication::clipboard()->clear();
    keyTask_.start(
        [&store = imageEditKeyStore(state_)](const TaskTicket&) -> std::optional<std::string> {
            // A keyring that refuses the read shows as no key.
            try {
                // With no stored key the worker returns no value, and so does a read that throws a
                // std::exception; the diagnostics are then built without a key.
                if (const auto key = OpenAIKeyStore::loadKey(store))
                    return OpenAIKeyStore::maskedKey(*key);
            } catch (const std::exception&) {
            }
            return std::nullopt;
        },
        [this](std::optional<std::string> masked) {
            // Runs with the worker's result, a masked key or none; the button keeps the text
            // Copied afterwards, as nothing here sets it back.
            QGuiApplication::clipboard()->setText(QString::fromStdString(state_.diagnosticsText(masked)));
            copied_ = true;
            copy_->setText(QStringLiteral("Copied"));
            emit diagnosticsCopied();
        });
}

} // namespace quillmark
