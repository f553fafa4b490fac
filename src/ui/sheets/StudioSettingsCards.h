/*
 * Declares the Appearance and Studio settings cards. The accessors hand out the child widgets that
 * the constructors build, and StudioCard keeps a reference to AppState for its edits and
 * refreshes.
 */
#pragma once

// The Appearance card (the studio's light or dark switch) and the Studio
// card (name, e-mail, website, accent and logo of the studio profile).

#include <QWidget>

#include "ui/sheets/SettingsBlocks.h"

namespace quillmark {

class AppState;
class AppearanceToggle;
class StudioGhostButton;
class StudioText;

class AppearanceCard : public SettingsCard {
    Q_OBJECT

  public:
    explicit AppearanceCard(AppState& state, QWidget* parent = nullptr);
    AppearanceToggle* toggle() const { return toggle_; }

  private:
    AppearanceToggle* toggle_;
};

class StudioCard : public SettingsCard {
    Q_OBJECT

  public:
    explicit StudioCard(AppState& state, QWidget* parent = nullptr);

    SheetTextField* nameField() const { return name_; }
    SheetTextField* emailField() const { return email_; }
    SheetTextField* websiteField() const { return website_; }
    SheetTextField* accentField() const { return accent_; }
    StudioText* logoStatus() const { return logoStatus_; }
    StudioGhostButton* chooseLogoButton() const { return chooseLogo_; }
    StudioGhostButton* clearLogoButton() const { return clearLogo_; }

  private:
    // Copies the studio profile into the fields, the logo status and the visibility of the Clear
    // button.
    void refresh();

    // Held by reference, so the AppState must outlive the card, whose field and button callbacks
    // use it.
    AppState& state_;
    SheetTextField* name_;
    SheetTextField* email_;
    SheetTextField* website_;
    SheetTextField* accent_;
    StudioText* logoStatus_;
    StudioGhostButton* chooseLogo_;
    StudioGhostButton* clearLogo_;
};

} // namespace quillmark
