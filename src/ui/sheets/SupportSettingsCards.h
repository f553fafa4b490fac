#pragma once

// The Social sizes, Privacy and Support cards. "Copy diagnostics" reads the
// masked key on a worker (the keyring may wait for an unlock) and copies the
// text when it arrives.

#include <QWidget>

#include "app/tasks/TaskHandle.h"
#include "ui/sheets/SettingsBlocks.h"

namespace quillmark {

class AppState;
class SocialFormatPicker;
class StudioGhostButton;
class StudioPlainButton;

class SocialSizesCard : public SettingsCard {
    Q_OBJECT

  public:
    explicit SocialSizesCard(AppState& state, QWidget* parent = nullptr);
    SocialFormatPicker* picker() const { return picker_; }

  private:
    SocialFormatPicker* picker_;
};

class PrivacyCard : public SettingsCard {
    Q_OBJECT

  public:
    explicit PrivacyCard(AppState& state, QWidget* parent = nullptr);
    StudioPlainButton* privacyLink() const { return privacy_; }
    StudioPlainButton* termsLink() const { return terms_; }

  private:
    StudioPlainButton* privacy_;
    StudioPlainButton* terms_;
};

class SupportCard : public SettingsCard {
    Q_OBJECT

  public:
    explicit SupportCard(AppState& state, QWidget* parent = nullptr);

    StudioGhostButton* copyButton() const { return copy_; }
    StudioPlainButton* supportLink() const { return support_; }
    bool copied() const { return copied_; }
    // Clears the clipboard, then copies the diagnostics once the masked key
    // has been read.
    void copyDiagnostics();

  signals:
    void diagnosticsCopied();

  private:
    AppState& state_;
    StudioGhostButton* copy_;
    StudioPlainButton* support_;
    bool copied_ = false;
    TaskHandle keyTask_{this};
};

// A text button drawn as a link in the accent colour.
StudioPlainButton* settingsLink(const QString& title, std::function<void()> action, QWidget* parent);

} // namespace quillmark
