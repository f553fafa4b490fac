#pragma once

// The settings window: a sidebar of seven sections beside one scrolling
// column of cards. Choosing a section scrolls its card to the top; the
// model's request to reveal the OpenAI key selects the Rescue card (also
// when it was made before the window opened). Hiding writes the library
// file once and forgets any typed key.

#include <map>

#include <QWidget>

#include "ui/sheets/SettingsRules.h"

class QScrollArea;

namespace quillmark {

class AppState;
class AppearanceCard;
class ExportSettingsCard;
class PrivacyCard;
class RescueSettingsCard;
class SettingsCard;
class SocialSizesCard;
class StudioCard;
class StudioPlainButton;
class SupportCard;

class SettingsWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr QSize smallestSize{settingsWindowWidth, 540};

    explicit SettingsWindow(AppState& state, QWidget* parent = nullptr);

    SettingsSection selected() const { return selected_; }
    void selectSection(SettingsSection section);

    QScrollArea* cardColumn() const { return scroll_; }
    SettingsCard* card(SettingsSection section) const { return cards_.at(section); }
    StudioPlainButton* sidebarRow(SettingsSection section) const { return rows_.at(section); }
    AppearanceCard* appearanceCard() const;
    StudioCard* studioCard() const;
    ExportSettingsCard* exportCard() const;
    SocialSizesCard* socialCard() const;
    RescueSettingsCard* rescueCard() const;
    PrivacyCard* privacyCard() const;
    SupportCard* supportCard() const;

  signals:
    void closed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void followRevealRequest();
    void scrollTo(SettingsSection section);

    AppState& state_;
    SettingsSection selected_ = SettingsSection::appearance;
    QScrollArea* scroll_;
    std::map<SettingsSection, SettingsCard*> cards_;
    std::map<SettingsSection, StudioPlainButton*> rows_;
};

} // namespace quillmark
