#include "ui/shell/ContentViewSheets.h"

#include <array>

#include <QDialog>
#include <QWidget>

#include "app/AppState.h"
#include "app/rescue/RescueController.h"
#include "app/tasks/MainThread.h"
#include "ui/sheets/ExportSheet.h"
#include "ui/sheets/NewProjectSheet.h"
#include "ui/sheets/RescueDisclosureSheet.h"
#include "ui/sheets/ShareSheet.h"
#include "ui/shell/SheetChrome.h"

namespace quillmark {
namespace {

// The order in which waiting sheets are shown.
constexpr std::array sheetOrder{WindowSheet::exportPack, WindowSheet::share, WindowSheet::newProject,
                                WindowSheet::rescueDisclosure};

} // namespace

SheetPresenter::SheetPresenter(AppState& state, QWidget* window)
    : QObject(window), state_(state), window_(window) {
    connect(&state_, &AppState::sheetsChanged, this, &SheetPresenter::follow);
    connect(&state_.rescue(), &RescueController::changed, this, &SheetPresenter::follow);
    follow();
}

std::optional<WindowSheet> SheetPresenter::currentKind() const {
    return sheet_ ? kind_ : std::nullopt;
}

bool SheetPresenter::wanted(WindowSheet kind) const {
    const SheetState& sheets = state_.sheets();
    switch (kind) {
    case WindowSheet::exportPack:
        return sheets.isShowingExport;
    case WindowSheet::share:
        return sheets.isShowingShare;
    case WindowSheet::newProject:
        return sheets.isShowingNewProject;
    case WindowSheet::rescueDisclosure:
        return state_.rescue().state().pendingRescueDisclosure.has_value();
    }
    return false;
}

QDialog* SheetPresenter::make(WindowSheet kind) {
    QWidget* parent = window_->window();
    switch (kind) {
    case WindowSheet::exportPack:
        return new ExportSheet(state_, parent);
    case WindowSheet::share:
        return new ShareSheet(state_, parent);
    case WindowSheet::newProject:
        return new NewProjectSheet(state_, parent);
    case WindowSheet::rescueDisclosure:
        // Over an open inspector sheet the consent is that sheet's child,
        // so it shows on top of it rather than behind it.
        if (QWidget* host = consentHost_ ? consentHost_() : nullptr)
            parent = host;
        // The consent is recorded while the sheet is still up: the sheet's
        // ending drops whatever request is still pending.
        return new RescueDisclosureSheet(
            *state_.rescue().state().pendingRescueDisclosure,
            [this] { state_.rescue().acceptRescueDisclosure(); }, parent);
    }
    return nullptr;
}

void SheetPresenter::follow() {
    if (sheet_) {
        if (!wanted(*kind_)) {
            sheet_->done(QDialog::Rejected);
        } else if (auto* consent = qobject_cast<RescueDisclosureSheet*>(sheet_.data());
                   consent && consent->request() != *state_.rescue().state().pendingRescueDisclosure) {
            // Another still (or kind) now waits: the sheet goes without
            // dropping the new request, and one for the new request opens.
            QDialog* stale = sheet_;
            disconnect(stale, &QDialog::finished, this, nullptr);
            sheet_ = nullptr;
            kind_.reset();
            stale->done(QDialog::Rejected);
            stale->deleteLater();
            follow();
        }
        return;
    }
    for (const WindowSheet kind : sheetOrder) {
        if (!wanted(kind))
            continue;
        QDialog* dialog = make(kind);
        sheet_ = dialog;
        kind_ = kind;
        connect(dialog, &QDialog::finished, this, [this, dialog] { ended(dialog); });
        // Owned by the sheet: the window's shade goes with it.
        new SheetChrome(dialog->parentWidget(), dialog);
        dialog->open();
        return;
    }
}

void SheetPresenter::ended(QDialog* dialog) {
    // A dialog that is closed twice reports twice; only its first end counts.
    if (dialog != sheet_)
        return;
    const WindowSheet kind = *kind_;
    sheet_ = nullptr;
    kind_.reset();
    // The window's shade is lifted now, not when the sheet is deleted.
    SheetChrome::lift(dialog);
    dialog->deleteLater();
    SheetState sheets = state_.sheets();
    switch (kind) {
    case WindowSheet::exportPack:
        sheets.isShowingExport = false;
        break;
    case WindowSheet::share:
        sheets.isShowingShare = false;
        break;
    case WindowSheet::newProject:
        sheets.isShowingNewProject = false;
        break;
    case WindowSheet::rescueDisclosure:
        state_.rescue().cancelRescueDisclosure();
        break;
    }
    state_.setSheets(sheets);
    // The next waiting sheet opens once this one's ending has run its course.
    postToMain(this, [this] { follow(); });
}

} // namespace quillmark
