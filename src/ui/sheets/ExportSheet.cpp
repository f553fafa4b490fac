/*
 * Builds the export dialog and binds it to AppState. The fixed-size dialog stacks a heading with
 * the ExportFolderCard, a scrolling body of export options, and a footer with status, Cancel,
 * Share pack and Export. Every option control writes through editOptions, which copies the model's
 * ExportOptions, applies one change and stores the copy. The model's signals call refreshOptions,
 * refreshProject and refreshStatus to redraw from the model; all three also run once at
 * construction. Each time the dialog is shown, it clears the status, prepares the export and pack
 * folder names, and refreshes the folder card.
 */
#include "ui/sheets/ExportSheet.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "app/folders/FolderActions.h"
#include "app/tasks/MainThread.h"
#include "platform/foundation/RawValues.h"
#include "ui/kit/ProofExportControls.h"
#include "ui/kit/SocialFormatPicker.h"
#include "ui/kit/StudioEyebrow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioSheetHeading.h"
#include "ui/kit/StudioSwitch.h"
#include "ui/kit/StudioText.h"
#include "ui/kit/UpscaleStrengthControl.h"
#include "ui/player/ClipLibraryExportButtons.h"
#include "ui/sheets/DeliverySheetRules.h"
#include "ui/sheets/ExportFolderCard.h"
#include "ui/sheets/SharePackControls.h"
#include "ui/sheets/SheetFooter.h"
#include "ui/sheets/SheetLabels.h"
#include "ui/sheets/SheetScrollBody.h"

namespace quillmark {
namespace {

// Uses the parent's screen, or the primary screen when there is no parent. Returns nullopt when no
// screen is found, and exportSheetHeight receives it as is.
std::optional<int> visibleScreenHeight(const QWidget* parent) {
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::nullopt;
    return screen->availableGeometry().height();
}

// A margin-free vertical layout with the given spacing.
QVBoxLayout* stack(int spacing) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Small muted text for the explanatory lines under the options.
StudioText* note(const QString& text) {
    return new StudioText(text, studioFont(11), StudioRole::muted);
}

} // namespace

ExportSheet::ExportSheet(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setWindowTitle(QStringLiteral("Export the pack"));
    // Sized once at construction from the current screen, so the sheet does not resize after a
    // later move to another screen.
    setFixedSize(exportSheetWidth, exportSheetHeight(visibleScreenHeight(parent)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    auto* header = stack(14);
    auto* titles = stack(8);
    titles->addWidget(new StudioEyebrow(QStringLiteral("Delivery")));
    // refreshProject replaces this placeholder subtitle.
    heading_ = new StudioSheetHeading(QStringLiteral("Export the pack\u2026"), QStringLiteral(" "));
    titles->addWidget(heading_);
    header->addLayout(titles);
    folderCard_ = new ExportFolderCard(state_, this);
    header->addWidget(folderCard_);
    column->addLayout(header);
    column->addSpacing(12);

    // Only the scroll area gets stretch 1, so the header and footer keep their height and the
    // options scroll.
    const SheetScrollBody middle = makeSheetScrollBody(this);
    QWidget* body = middle.body;
    QVBoxLayout* options = middle.column;

    auto* formatRow = new QHBoxLayout;
    formatRow->setSpacing(8);
    formatRow->addWidget(new StudioText(QStringLiteral("Still format"), studioFont(13), StudioRole::ink, 1));
    stillFormat_ = new QComboBox(body);
    stillFormat_->setAccessibleName(QStringLiteral("Still format"));
    // One item per StillFormat case, each storing its enum value as data. refreshOptions finds the
    // current format by that data, not by position.
    for (const StillFormat format : allCases<StillFormat>()) {
        const std::string_view title = rawValue(format);
        stillFormat_->addItem(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                              static_cast<int>(format));
    }
    formatRow->addWidget(stillFormat_);
    formatRow->addStretch(1);
    options->addLayout(formatRow);

    auto* fullSize = stack(8);
    fullSize->addWidget(new StudioText(QStringLiteral("Full-size files"), studioFont(12, QFont::DemiBold),
                                       StudioRole::ink, 1));
    fullSizeButtons_ = new ClipLibraryExportButtons(state_, body);
    fullSize->addWidget(fullSizeButtons_);
    fullSize->addWidget(note(QString::fromUtf8(DeliveryTexts::fullSizeNote)));
    options->addLayout(fullSize);

    // Each switch is tied to one bool member of ExportOptions. addSwitch records the member
    // pointer so refreshOptions can read the same field back.
    addSwitch(options, Option::includeMP4, QStringLiteral("Include video clips"), &ExportOptions::includeMP4);
    addSwitch(options, Option::includeGIF, QStringLiteral("Include optimized GIF loops"),
              &ExportOptions::includeGIF);
    options->addWidget(note(QString::fromUtf8(DeliveryTexts::burnedLineNote)));
    // Seeded with the model's formats; later model changes reach it through refreshOptions.
    social_ = new SocialFormatPicker(state_.exportOptions().socialFormats, body);
    options->addWidget(social_);
    addSwitch(options, Option::includeContactSheet, QStringLiteral("Include branded PDF contact sheets"),
              &ExportOptions::includeContactSheet);
    addSwitch(options, Option::includePrint, QStringLiteral("Include announcement print"),
              &ExportOptions::includePrint);
    // Empty until refreshProject fills it from the sheet look.
    printNote_ = note({});
    options->addWidget(printNote_);
    addSwitch(options, Option::includeTranscript,
              QStringLiteral("Include transcript, captions, and action map"),
              &ExportOptions::includeTranscript);
    const ExportOptions& current = state_.exportOptions();
    upscale_ = new UpscaleStrengthControl(current.stillUpscale, current.upscaleIntensity, true, body);
    options->addWidget(upscale_);
    proofs_ = new ProofExportControls(current.includeProofs, QString::fromStdString(current.watermarkText),
                                      current.watermarkOpacity, body);
    options->addWidget(proofs_);
    share_ = new SharePackControls(state_, body);
    options->addWidget(share_);
    superRes_ =
        new StudioText(QString::fromUtf8(DeliveryTexts::superResCaption), studioFont(10), StudioRole::muted);
    options->addWidget(superRes_);
    options->addStretch(1);
    column->addWidget(middle.scroll, 1);

    auto* footer = new SheetFooter(this);
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 14, 0, 0);
    footerColumn->setSpacing(10);
    // refreshStatus hides it whenever there is no message.
    status_ = new RoleLabel({}, studioFont(11), StudioRole::accent, footer);
    status_->setWordWrap(true);
    footerColumn->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    cancel_ = new StudioGhostButton(
        QStringLiteral("Cancel"), [this] { reject(); }, footer);
    cancel_->setMutedTitle(true);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    sharePack_ = new StudioGhostButton(
        QStringLiteral("Share pack\u2026"), [this] { openShareSheet(); }, footer);
    buttons->addWidget(sharePack_);
    // Clicking only asks the export controller to export. The title and enabled state come from
    // refreshProject.
    export_ = new StudioPrimaryButton(
        QStringLiteral("Export the library"), {}, true, [this] { state_.exports().exportPack(); }, footer);
    buttons->addWidget(export_);
    footerColumn->addLayout(buttons);
    column->addWidget(footer);

    connect(stillFormat_, &QComboBox::activated, this, [this](int index) {
        const auto format = static_cast<StillFormat>(stillFormat_->itemData(index).toInt());
        // The format comes from the item's data, so the item order does not matter.
        editOptions([format](ExportOptions& options) { options.stillFormat = format; });
    });
    connect(social_, &SocialFormatPicker::formatsEdited, this,
            [this](const std::vector<SocialFormat>& formats) {
                // formats is captured by reference, which is valid because editOptions runs the
                // lambda before returning.
                editOptions([&formats](ExportOptions& options) { options.socialFormats = formats; });
            });
    connect(upscale_, &UpscaleStrengthControl::engineEdited, this, [this](StillUpscale engine) {
        editOptions([engine](ExportOptions& options) { options.stillUpscale = engine; });
    });
    connect(upscale_, &UpscaleStrengthControl::intensityEdited, this, [this](double intensity) {
        editOptions([intensity](ExportOptions& options) { options.upscaleIntensity = intensity; });
    });
    connect(proofs_, &ProofExportControls::includeProofsEdited, this,
            [this](bool on) { editOptions([on](ExportOptions& options) { options.includeProofs = on; }); });
    connect(proofs_, &ProofExportControls::watermarkTextEdited, this, [this](const QString& text) {
        // Captured by reference for the same reason: the edit runs inside editOptions, while text
        // is alive.
        editOptions([&text](ExportOptions& options) { options.watermarkText = text.toStdString(); });
    });
    connect(proofs_, &ProofExportControls::watermarkOpacityEdited, this, [this](double opacity) {
        editOptions([opacity](ExportOptions& options) { options.watermarkOpacity = opacity; });
    });

    connect(&state_, &AppState::exportOptionsChanged, this, &ExportSheet::refreshOptions);
    connect(&state_, &AppState::statusMessageChanged, this, &ExportSheet::refreshStatus);
    connect(&state_, &AppState::selectionChanged, this, &ExportSheet::refreshProject);
    connect(&state_, &AppState::projectListChanged, this, &ExportSheet::refreshProject);
    connect(&state_, &AppState::projectChanged, this, [this](const Uuid& id) {
        if (state_.selectedProjectID() == id)
            refreshProject();
    });
    // A repaint picks up the canvas colour of the new appearance.
    connect(&state_, &AppState::appearanceChanged, this, [this] { update(); });
    // First fill from the model; after this, only signals drive the refreshes.
    refreshOptions();
    refreshProject();
    refreshStatus();
}

// Adds a titled switch row to column and records the switch and its field under option. The switch
// is parented to the column's widget. A click writes that single field through editOptions.
void ExportSheet::addSwitch(QVBoxLayout* column, Option option, const QString& title,
                            bool ExportOptions::*field) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* toggle = new StudioSwitch(StudioSwitch::Size::small, column->parentWidget());
    toggle->setAccessibleName(title);
    row->addWidget(new StudioText(title, studioFont(13), StudioRole::ink, 1));
    row->addStretch(1);
    row->addWidget(toggle);
    column->addLayout(row);
    // Both maps use the same key, which lets refreshOptions pair each switch with its field;
    // fields_.at throws if the two ever diverge.
    switches_[option] = toggle;
    fields_[option] = field;
    // A click is the user's edit; showing the model's value is not.
    connect(toggle, &QAbstractButton::clicked, this, [this, field](bool on) {
        editOptions([field, on](ExportOptions& options) { options.*field = on; });
    });
}

// The edit runs on a copy, so the model receives the whole new options in one setExportOptions
// call.
void ExportSheet::editOptions(const std::function<void(ExportOptions&)>& edit) {
    ExportOptions options = state_.exportOptions();
    edit(options);
    state_.setExportOptions(options);
}

void ExportSheet::refreshOptions() {
    const ExportOptions& options = state_.exportOptions();
    {
        const QSignalBlocker quiet(stillFormat_);
        // findData returns -1 for a format with no item, and setCurrentIndex(-1) leaves the picker
        // with no selection.
        stillFormat_->setCurrentIndex(stillFormat_->findData(static_cast<int>(options.stillFormat)));
    }
    for (const auto& [option, toggle] : switches_) {
        // setChecked does not emit clicked, but it does emit toggled; the blocker keeps the
        // model's value from looking like an edit to any listener.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(options.*fields_.at(option));
    }
    // Set only when the formats differ, so the picker is not reset while it already shows the
    // model's list.
    if (social_->formats() != options.socialFormats)
        social_->setFormats(options.socialFormats);
    upscale_->setEngine(options.stillUpscale);
    upscale_->setIntensity(options.upscaleIntensity);
    proofs_->setIncludeProofs(options.includeProofs);
    proofs_->setWatermarkText(QString::fromStdString(options.watermarkText));
    proofs_->setWatermarkOpacity(options.watermarkOpacity);
}

void ExportSheet::refreshProject() {
    // All project-dependent text and the export button state come from one look computed from the
    // selected project, which may be null.
    const ExportSheetLook look = exportSheetLook(state_.selectedProject());
    heading_->setSubtitle(QString::fromStdString(look.subtitle));
    export_->setText(QString::fromStdString(look.exportTitle));
    export_->setEnabled(look.exportEnabled);
    printNote_->setText(QString::fromStdString(look.printNote));
    superRes_->setVisible(look.showsSuperResCaption);
}

void ExportSheet::refreshStatus() {
    const QString text = QString::fromStdString(state_.statusMessage());
    status_->setText(text);
    // With no message, the status line takes no room.
    status_->setVisible(!text.isEmpty());
}

// Rejects first, then posts the request for the share sheet.
void ExportSheet::openShareSheet() {
    reject();
    // Asked for on a later turn, after this sheet has gone, so the two
    // sheets are never wanted at once.
    AppState* state = &state_;
    // state is captured as a pointer, not through this, because the sheet may be gone when the
    // posted call runs.
    postToMain(state, [state] {
        // Copies the sheet flags, sets only the share flag and writes them back, leaving the other
        // flags as they were.
        SheetState sheets = state->sheets();
        sheets.isShowingShare = true;
        state->setSheets(sheets);
    });
}

void ExportSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each time the sheet comes on screen, in this order.
    state_.setStatus("");
    // The card refreshes after both folder calls, so it shows whatever they just set.
    state_.folders().ensureProjectExportFolder();
    state_.folders().fillPackFolderName();
    folderCard_->refresh();
}

void ExportSheet::paintEvent(QPaintEvent*) {
    // Fills the whole dialog with the canvas colour, read at paint time.
    QPainter(this).fillRect(rect(), StudioPalette::canvas());
}

} // namespace quillmark
