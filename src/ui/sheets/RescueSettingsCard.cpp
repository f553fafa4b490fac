/*
 * Builds the Rescue settings card: the OpenAI key row first, then the local creative-upscale model
 * group. That group holds the model's name, the Choose… and Clear buttons, a fixed installation
 * note and a channel note. The buttons only call the folder actions on the app state. The card
 * shows their result when AppState emits libraryChanged and refresh() rereads LibraryLocations.
 */
#include "ui/sheets/RescueSettingsCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/folders/FolderActions.h"
#include "model/Preferences.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/OpenAIKeySettingsRow.h"
#include "ui/sheets/SettingsRules.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {

// Static text placed under the model buttons; refresh() never changes it.
const char* const installationNote =
    "Download the MLX folder from Hugging Face mlx-community/SeedVR2-3B-mlx. It needs "
    "transformer.safetensors, "
    "vae.safetensors, pos_emb.safetensors, and config.json. Install mflux yourself. Quillmark does not "
    "download "
    "the weights. Creative upscale runs mflux-upscale-seedvr2 on the picked still JPEG. Softness is 0, the "
    "lowest "
    "this command supports. The face can still change. The master stays on this computer. A folder with "
    "seedvr2_ema_3b_fp16.safetensors or seedvr2_ema_7b_fp16.safetensors, plus ema_vae_fp16.safetensors, also "
    "runs, because that is what mflux-upscale-seedvr2 loads. Any other folder is remembered and is not run.";

RescueSettingsCard::RescueSettingsCard(AppState& state, QWidget* parent)
    : SettingsCard(QStringLiteral("Rescue"),
                   QString::fromStdString(settingsCardDetail(SettingsSection::rescue, "")), parent),
      state_(state) {
    content()->setSpacing(16);
    keyRow_ = new OpenAIKeySettingsRow(state_, this);
    content()->addWidget(keyRow_);

    auto* model = new QVBoxLayout;
    model->setSpacing(8);
    model->addWidget(settingsGroupTitle(QStringLiteral("Local model"), this));
    modelName_ = new ElidedLabel(QString(), studioMonoFont(13), StudioRole::muted, this);
    model->addWidget(modelName_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(new StudioGhostButton(
        QStringLiteral("Choose\u2026"), [this] { state_.folders().chooseCreativeModel(); }, this));
    clearModel_ = new StudioGhostButton(
        QStringLiteral("Clear"), [this] { state_.folders().clearCreativeModel(); }, this);
    buttons->addWidget(clearModel_);
    buttons->addStretch(1);
    model->addLayout(buttons);
    model->addWidget(settingsNote(QString::fromUtf8(installationNote), this));
    channelNote_ = settingsNote(QString(), this);
    model->addWidget(channelNote_);
    content()->addLayout(model);

    connect(&state_, &AppState::libraryChanged, this, &RescueSettingsCard::refresh);
    // Called once here so the card is filled before any library change arrives.
    refresh();
}

void RescueSettingsCard::refresh() {
    const LibraryLocations& library = state_.library();
    // The name and the Clear button read different fields. The label needs a non-empty display
    // name, while Clear needs a stored bookmark.
    const bool hasModel = !library.creativeModelDisplayName.empty();
    modelName_->setText(hasModel ? QString::fromStdString(library.creativeModelDisplayName)
                                 : QStringLiteral("No model file"));
    modelName_->setRole(hasModel ? StudioRole::ink : StudioRole::muted);
    clearModel_->setVisible(library.creativeModelBookmark.has_value());
    // The note depends on the model's name and the app's distribution channel. With no note, the
    // label is emptied and hidden.
    const auto note = creativeModelChannelNote(library.creativeModelDisplayName, distributionChannel());
    channelNote_->setText(QString::fromStdString(note.value_or("")));
    channelNote_->setVisible(note.has_value());
}

} // namespace quillmark
