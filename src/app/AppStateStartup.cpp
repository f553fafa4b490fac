// Start-up, appearance, the change rules of the export options and of the
// selection, and what a selection change starts.

#include "app/AppState.h"

#include <atomic>

#include "app/pack/PackJobController.h"
#include "app/master/MasterSession.h"
#include "platform/foundation/Clock.h"
#include "platform/system/UserDefaults.h"

namespace quillmark {

namespace {

// The process-wide copy of the appearance. It is atomic so that currentAppearance may be read from
// any thread.
std::atomic<QuillmarkAppearance> processAppearance{QuillmarkAppearance::light};

} // namespace

QuillmarkAppearance currentAppearance() {
    return processAppearance.load();
}

void AppState::applyAppearance() {
    // The shared copy is stored first. The engines hook is optional and is told only whether the
    // appearance is dark.
    processAppearance.store(appearance_);
    if (services_.engines.applyApplicationAppearance)
        services_.engines.applyApplicationAppearance(appearance_ == QuillmarkAppearance::dark);
}

void AppState::setAppearance(QuillmarkAppearance appearance) {
    // An unchanged value causes no store, no save and no signal.
    if (appearance == appearance_)
        return;
    appearance_ = appearance;
    applyAppearance();
    auto defaults = UserDefaults::standard();
    defaults.setString(defaults_keys::appearance, rawValue(appearance));
    emit appearanceChanged();
}

void AppState::setExportOptions(const ExportOptions& options) {
    const ExportOptions previous = exportOptions_;
    exportOptions_ = options;
    // Only a change to an upscale other than original clears the 4K notice dismissals and bumps
    // deskNoticeRevision; switching back to original clears nothing.
    if (options.stillUpscale != previous.stillUpscale && options.stillUpscale != StillUpscale::original) {
        auto defaults = UserDefaults::standard();
        clearFourKNoticeDismissals(defaults);
        updateReview([](ReviewState& review) { ++review.deskNoticeRevision; });
    }
    emit exportOptionsChanged();
}

void AppState::setSelectedProjectID(const std::optional<Uuid>& id) {
    // An unchanged selection starts nothing and emits nothing.
    if (id == selectedProjectID_)
        return;
    selectedProjectID_ = id;
    // The playhead goes back to zero. Preview access, the expression task and the thumbnail pass
    // then start for the new selection, all before selectionChanged.
    updateReview([](ReviewState& review) { review.playheadSeconds = 0; });
    master_->restorePreviewAccess();
    packJobController_->startExpressionTask();
    master_->startStillThumbnailPass();
    emit selectionChanged();
}

} // namespace quillmark
