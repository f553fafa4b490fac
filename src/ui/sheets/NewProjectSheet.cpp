/*
 * Builds the New project dialog: name and subtitle fields, optional video and song picks, an
 * optional export folder, and Cancel and Create buttons, with the form in a scroll area so it fits
 * short screens. addFileRow wires each file row to a FilePanels chooser and, by pointer-to-member,
 * to one optional PickedItem member, so pick and the row's clear button write the same slot.
 * refresh re-derives the Create button's state and every row's shown name from those members, and
 * it runs after each change. create hands everything to AppState::createProject once, guarded by
 * didCommit_, and accepts only if the sheet still exists.
 */
#include "ui/sheets/NewProjectSheet.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "platform/system/grants/BookmarkError.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/sheets/NewProjectSheetRules.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {
namespace {

// Uses the parent's screen, or the primary screen when there is no parent; with no screen at all
// the height rule gets none.
std::optional<int> availableScreenHeight(const QWidget* parent) {
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::nullopt;
    return screen->availableGeometry().height();
}

QVBoxLayout* group(int spacing) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QLineEdit* textField(const QString& placeholder, QWidget* parent) {
    return new SheetTextField(placeholder, parent);
}

RoleLabel* fieldTitle(const QString& text, QWidget* parent) {
    return new RoleLabel(text, studioFont(13, QFont::Medium), StudioRole::ink, parent);
}

} // namespace

NewProjectSheet::NewProjectSheet(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setWindowTitle(QStringLiteral("New project"));
    setFixedSize(newProjectSheetWidth, newProjectSheetHeight(availableScreenHeight(parent)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    auto* heading = group(8);
    heading->addWidget(eyebrowLabel(QStringLiteral("Project"), this));
    heading->addWidget(sheetTitleLabel(QStringLiteral("New project"), this));
    heading->addWidget(sheetBodyLabel(QStringLiteral("Name it before it is created. Add a master or song if "
                                                     "you already have them, or drop files later."),
                                      true, this));
    column->addLayout(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget(scroll);
    form->setAutoFillBackground(false);
    // Both the form and the scroll viewport stay unfilled, so the sheet's painted canvas colour
    // shows through behind the fields.
    scroll->viewport()->setAutoFillBackground(false);
    auto* formColumn = new QVBoxLayout(form);
    // The right margin of 12 leaves room for the vertical scroll bar when it appears.
    formColumn->setContentsMargins(0, 18, 12, 18);
    formColumn->setSpacing(18);

    auto* fields = group(12);
    auto* nameGroup = group(6);
    auto* nameTitle = new QHBoxLayout;
    nameTitle->setSpacing(8);
    nameTitle->addWidget(fieldTitle(QStringLiteral("Name"), form));
    nameTitle->addWidget(new RoleLabel(QStringLiteral("Required"), studioFont(11), StudioRole::muted, form));
    nameTitle->addStretch(1);
    nameGroup->addLayout(nameTitle);
    name_ = textField(QStringLiteral("Artist, couple, or project"), form);
    nameGroup->addWidget(name_);
    fields->addLayout(nameGroup);
    auto* subtitleGroup = group(6);
    subtitleGroup->addWidget(fieldTitle(QStringLiteral("Subtitle"), form));
    subtitle_ = textField(QStringLiteral("Song, campaign, or venue"), form);
    subtitleGroup->addWidget(subtitle_);
    fields->addLayout(subtitleGroup);
    formColumn->addLayout(fields);

    auto* source = group(10);
    source->addWidget(eyebrowLabel(QStringLiteral("Source"), form));
    source->addWidget(sheetBodyLabel(
        QStringLiteral("Optional. Skip this and drop a video or song on the stage later."), true, form));
    // Each row's buttons write to the member named here, and refresh reads the same member back.
    videoRow_ =
        addFileRow(source, QStringLiteral("Video master"), QStringLiteral("Choose video…"),
                   QStringLiteral("Remove"), &FilePanels::chooseMasterVideo, &NewProjectSheet::video_);
    songRow_ = addFileRow(source, QStringLiteral("Song"), QStringLiteral("Choose song…"),
                          QStringLiteral("Remove"), &FilePanels::chooseSong, &NewProjectSheet::song_);
    formColumn->addLayout(source);

    auto* exportBlock = group(10);
    exportBlock->addWidget(eyebrowLabel(QStringLiteral("Export"), form));
    exportBlock->addWidget(sheetBodyLabel(
        QStringLiteral("Leave this on the default folder, or pick a folder for this project."), true, form));
    exportRow_ = addFileRow(exportBlock, QStringLiteral("Export location"), QStringLiteral("Choose folder…"),
                            QStringLiteral("Use default"), &FilePanels::chooseExportFolder,
                            &NewProjectSheet::exportFolder_);
    formColumn->addLayout(exportBlock);

    fileMessage_ = sheetBodyLabel({}, true, form);
    formColumn->addWidget(fileMessage_);
    formColumn->addStretch(1);
    scroll->setWidget(form);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(10);
    cancel_ = new StudioGhostButton(
        QStringLiteral("Cancel"), [this] { reject(); }, this);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    create_ = new StudioPrimaryButton(
        QStringLiteral("Create project"), {}, false, [this] { create(); }, this);
    buttons->addWidget(create_);
    column->addLayout(buttons);

    connect(name_, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Return in the name field moves on to the subtitle, and Return in the subtitle creates.
    connect(name_, &QLineEdit::returnPressed, subtitle_, [this] { subtitle_->setFocus(); });
    connect(subtitle_, &QLineEdit::returnPressed, this, [this] { create(); });
    // The default export folder's name can change while the sheet is open.
    connect(&state_, &AppState::libraryChanged, this, [this] { refresh(); });
    // On an appearance change each text field reloads its colours; the labels and buttons are not
    // touched here.
    connect(&state_, &AppState::appearanceChanged, this, [this] {
        for (SheetTextField* field : findChildren<SheetTextField*>())
            field->applyColours();
    });
    refresh();
}

NewProjectSheet::FileRow NewProjectSheet::addFileRow(QVBoxLayout* column, const QString& title,
                                                     const QString& chooseTitle, const QString& clearTitle,
                                                     PickedItem (FilePanels::*choose)(),
                                                     std::optional<PickedItem> NewProjectSheet::*slot) {
    // The source and export layouts are not yet in formColumn when this runs, so parentWidget() is
    // null and the widgets start as children of the sheet. Qt reparents them to the form once the
    // layout joins it.
    QWidget* form = column->parentWidget() != nullptr ? column->parentWidget() : this;
    auto* rowGroup = group(6);
    rowGroup->addWidget(fieldTitle(title, form));
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    FileRow row;
    row.shownName = new ElidedLabel({}, studioFont(13), StudioRole::ink, form);
    row.shownName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    line->addWidget(row.shownName, 1);
    row.choose = new StudioGhostButton(
        chooseTitle, [this, choose, slot] { pick(choose, slot); }, form);
    line->addWidget(row.choose);
    row.clear = new StudioGhostButton(
        clearTitle,
        [this, slot] {
            // Clearing empties the slot. For the export row this means the library's default
            // folder.
            this->*slot = std::nullopt;
            refresh();
        },
        form);
    line->addWidget(row.clear);
    rowGroup->addLayout(line);
    column->addLayout(rowGroup);
    return row;
}

QString NewProjectSheet::fileMessage() const {
    return fileMessage_->text();
}

void NewProjectSheet::pick(PickedItem (FilePanels::*choose)(),
                           std::optional<PickedItem> NewProjectSheet::*slot) {
    // The old message is cleared and hidden before the panel opens, so a stale error does not show
    // during the new pick.
    fileMessage_->clear();
    refresh();
    // Without a dialogs seam there is no panel to run, so the pick does nothing.
    if (state_.services().seams.dialogs == nullptr)
        return;
    // The panel runs its own event loop, in which the sheet may be closed
    // and deleted; nothing of it is touched after that.
    const QPointer<NewProjectSheet> alive(this);
    FilePanels panels(*state_.services().seams.dialogs);
    std::optional<PickedItem> picked;
    QString failure;
    try {
        picked = (panels.*choose)();
    } catch (const BookmarkError& error) {
        if (error.which() != BookmarkError::cancelled)
            failure = QString::fromUtf8(error.what());
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!alive)
        return;
    if (picked)
        this->*slot = std::move(picked);
    fileMessage_->setText(failure);
    refresh();
}

void NewProjectSheet::refresh() {
    // Create is enabled only for a name that isUsableProjectName accepts.
    create_->setEnabled(isUsableProjectName(name_->text().toStdString()));
    const auto show = [](const FileRow& row, const QString& name, bool chosen) {
        // An empty name shows a muted "None". The tooltip carries the full name, and the clear
        // button shows only when something was chosen.
        row.shownName->setText(name.isEmpty() ? QStringLiteral("None") : name);
        row.shownName->setToolTip(name);
        row.shownName->setRole(name.isEmpty() ? StudioRole::muted : StudioRole::ink);
        row.clear->setVisible(chosen);
    };
    const auto lastComponent = [](const std::optional<PickedItem>& item) {
        // Only the last path component is shown; the full name goes to the tooltip.
        return item ? QString::fromStdString(item->url.filename().string()) : QString();
    };
    show(videoRow_, lastComponent(video_), video_.has_value());
    show(songRow_, lastComponent(song_), song_.has_value());
    const QString exportName =
        exportFolder_ ? lastComponent(exportFolder_)
                      : QString::fromStdString(defaultExportLabel(state_.library().exportDisplayName));
    show(exportRow_, exportName, exportFolder_.has_value());
    fileMessage_->setVisible(!fileMessage_->text().isEmpty());
}

void NewProjectSheet::create() {
    // didCommit_ lets only the first of Return and the button create a project.
    if (didCommit_ || !isUsableProjectName(name_->text().toStdString()))
        return;
    didCommit_ = true;
    // The model may close the sheet while it makes the project.
    const QPointer<NewProjectSheet> alive(this);
    state_.createProject(name_->text().toStdString(), subtitle_->text().toStdString(), video_, song_,
                         exportFolder_);
    // accept() runs only if createProject did not delete the sheet.
    if (alive)
        accept();
}

void NewProjectSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The name field takes focus on each show, and the rows are refreshed against the current
    // library.
    name_->setFocus();
    refresh();
}

void NewProjectSheet::keyPressEvent(QKeyEvent* event) {
    // Return in a text field is that field's own (the name moves on, the
    // subtitle creates); anywhere else it is the sheet's default action.
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Return with a modifier goes to QDialog. Plain Return is always swallowed here, so QDialog's
    // default-button handling never runs on top of the field's own returnPressed.
    if (isReturn && event->modifiers() == Qt::NoModifier) {
        if (qobject_cast<QLineEdit*>(focusWidget()) == nullptr)
            create();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NewProjectSheet::paintEvent(QPaintEvent*) {
    // The sheet paints its own canvas colour, which the unfilled scroll area and form let show
    // through.
    QPainter(this).fillRect(rect(), StudioPalette::canvas());
}

} // namespace quillmark
