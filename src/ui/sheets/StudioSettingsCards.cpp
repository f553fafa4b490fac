/*
 * Builds two settings cards on top of SettingsCard, taking their titles and details from the
 * settings rules. The Studio card binds four text fields and a logo block to the studio profile
 * held by AppState. Each edit copies the profile, changes one part and hands it back through
 * setStudio. The studioChanged signal then runs refresh, which writes the profile back into the
 * widgets.
 */
#include "ui/sheets/StudioSettingsCards.h"

#include <string>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/folders/FolderActions.h"
#include "ui/kit/AppearanceToggle.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/SettingsRules.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {
namespace {

QString cardDetail(SettingsSection section) {
    return QString::fromStdString(settingsCardDetail(section, ""));
}

QString cardTitle(SettingsSection section) {
    return QString::fromUtf8(settingsSectionTitle(section).data());
}

} // namespace

AppearanceCard::AppearanceCard(AppState& state, QWidget* parent)
    : SettingsCard(cardTitle(SettingsSection::appearance), cardDetail(SettingsSection::appearance), parent) {
    toggle_ = new AppearanceToggle(state, false, this);
    toggle_->setFixedWidth(160);
    content()->addWidget(toggle_, 0, Qt::AlignLeft);
}

StudioCard::StudioCard(AppState& state, QWidget* parent)
    : SettingsCard(cardTitle(SettingsSection::studio), cardDetail(SettingsSection::studio), parent),
      state_(state) {
    content()->setSpacing(12);
    // Each keystroke replaces one field of the profile; the library file is
    // written at the next save, at the latest when Settings hides.
    const auto field = [this](const QString& label, const QString& placeholder,
                              std::string StudioProfile::*member) {
        SheetTextField* edit = settingsTextField(
            placeholder,
            [this, member](const QString& text) {
                // Works on a copy: the profile is read, one member is replaced and the whole
                // profile is handed back, so the other members keep their stored values.
                StudioProfile studio = state_.studio();
                studio.*member = text.toStdString();
                state_.setStudio(studio);
            },
            this);
        content()->addWidget(settingsLabeledRow(label, edit, this));
        return edit;
    };
    // The pointer to member picks which string of StudioProfile each row writes, so one lambda
    // builds all four rows and returns the field for the card to keep.
    name_ = field(QStringLiteral("Studio name"), QStringLiteral("My Studio"), &StudioProfile::name);
    email_ = field(QStringLiteral("Email"), QStringLiteral("hello@studio.example"), &StudioProfile::email);
    website_ = field(QStringLiteral("Website"), QStringLiteral("https://"), &StudioProfile::website);
    accent_ = field(QStringLiteral("Brand accent"), QStringLiteral("#58A6FF"), &StudioProfile::accentHex);

    auto* logo = new QWidget(this);
    auto* logoColumn = new QVBoxLayout(logo);
    logoColumn->setContentsMargins(0, 0, 0, 0);
    logoColumn->setSpacing(8);
    logoStatus_ = settingsValue(QString(), false, logo);
    logoColumn->addWidget(logoStatus_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Picking the file is left to the folder actions; nothing here reads the result.
    chooseLogo_ = new StudioGhostButton(
        QStringLiteral("Choose\u2026"), [this] { state_.folders().chooseStudioLogo(); }, logo);
    clearLogo_ = new StudioGhostButton(
        QStringLiteral("Clear"),
        [this] {
            StudioProfile studio = state_.studio();
            studio.logoBookmark.reset();
            state_.setStudio(studio);
            // Unlike the text fields, clearing the logo writes the library at once.
            state_.saveLibrary();
        },
        logo);
    buttons->addWidget(chooseLogo_);
    buttons->addWidget(clearLogo_);
    buttons->addStretch(1);
    logoColumn->addLayout(buttons);
    content()->addWidget(settingsLabeledRow(QStringLiteral("Logo"), logo, this));
    content()->addWidget(settingsNote(
        QStringLiteral("Logo lands on the contact sheet and watermarked proofs. Paid stills stay clean."),
        this));

    // Connected before the first refresh, so the widgets show the profile from the start and
    // follow every later change, including those made by the fields themselves.
    connect(&state_, &AppState::studioChanged, this, &StudioCard::refresh);
    refresh();
}

void StudioCard::refresh() {
    const StudioProfile& studio = state_.studio();
    showModelText(name_, QString::fromStdString(studio.name));
    showModelText(email_, QString::fromStdString(studio.email));
    showModelText(website_, QString::fromStdString(studio.website));
    showModelText(accent_, QString::fromStdString(studio.accentHex));
    const bool hasLogo = studio.logoBookmark.has_value();
    logoStatus_->setText(hasLogo ? QStringLiteral("Logo ready") : QStringLiteral("No studio logo"));
    logoStatus_->setRole(hasLogo ? StudioRole::ink : StudioRole::muted);
    // Clear is offered only while a logo bookmark is set.
    clearLogo_->setVisible(hasLogo);
}

} // namespace quillmark
