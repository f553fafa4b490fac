/*
 * Declares the Rescue settings card, whose getters hand out its key row, model name, Clear button
 * and channel note. The private refresh() keeps these in step with the library.
 */
#pragma once

// The Rescue card: the OpenAI key row and the local creative-upscale model.

#include <QWidget>

#include "ui/sheets/SettingsBlocks.h"

namespace quillmark {

class AppState;
class ElidedLabel;
class OpenAIKeySettingsRow;
class StudioGhostButton;
class StudioText;

class RescueSettingsCard : public SettingsCard {
    Q_OBJECT

  public:
    explicit RescueSettingsCard(AppState& state, QWidget* parent = nullptr);

    OpenAIKeySettingsRow* keyRow() const { return keyRow_; }
    ElidedLabel* modelName() const { return modelName_; }
    StudioGhostButton* clearModelButton() const { return clearModel_; }
    StudioText* channelNote() const { return channelNote_; }

  private:
    // Runs on construction and on each AppState::libraryChanged.
    void refresh();

    AppState& state_;
    OpenAIKeySettingsRow* keyRow_;
    ElidedLabel* modelName_;
    StudioGhostButton* clearModel_;
    StudioText* channelNote_;
};

} // namespace quillmark
