// Start-up, appearance, the change rules of the export options and of the
// selection, and what a selection change starts.

#include "app/AppState.h"

#include <atomic>

#include "app/pack/PackJobController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Text.h"
#include "platform/system/UserDefaults.h"

namespace quillmark {

namespace {

std::atomic<QuillmarkAppearance> processAppearance{QuillmarkAppearance::light};

// A still whose thumbnail would show mostly black.
bool looksDark(const FrameScores& scores) {
    return scores.lumaMean < 0.08 ||
           (scores.lumaMean < 0.14 && scores.sharpness < 0.2 && scores.aesthetic < 0.35);
}

} // namespace

QuillmarkAppearance currentAppearance() {
    return processAppearance.load();
}

void AppState::applyAppearance() {
    processAppearance.store(appearance_);
    if (services_.engines.applyApplicationAppearance)
        services_.engines.applyApplicationAppearance(appearance_ == QuillmarkAppearance::dark);
}

void AppState::setAppearance(QuillmarkAppearance appearance) {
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
    if (options.stillUpscale != previous.stillUpscale && options.stillUpscale != StillUpscale::original) {
        auto defaults = UserDefaults::standard();
        clearFourKNoticeDismissals(defaults);
        updateReview([](ReviewState& review) { ++review.deskNoticeRevision; });
    }
    emit exportOptionsChanged();
}

void AppState::setSelectedProjectID(const std::optional<Uuid>& id) {
    if (id == selectedProjectID_)
        return;
    selectedProjectID_ = id;
    updateReview([](ReviewState& review) { review.playheadSeconds = 0; });
    restorePreviewAccess();
    packJobController_->startExpressionTask();
    startStillThumbnailPass();
    emit selectionChanged();
}

void AppState::restorePreviewAccess() {
    tasks_.previewResolutionTask.cancel();
    const QuillmarkProject* project = selectedProject();
    const auto grant = project != nullptr ? project->sourceBookmark : std::nullopt;
    if (!grant) {
        const bool failureShown = masterAccess_.previewRestoreFailed;
        updateMasterAccess([](MasterAccessState& master) {
            master.sourceAccess.reset();
            master.sourceAccessBookmark.reset();
            master.resolvedPreviewURL.reset();
            master.failedPreviewBookmark.reset();
            master.lastPreviewRestoreMessage.clear();
            master.previewRestoreFailed = false;
        });
        if (failureShown)
            setStatusMessage("");
        return;
    }
    if (masterAccess_.sourceAccessBookmark == grant && masterAccess_.resolvedPreviewURL)
        return;
    if (masterAccess_.failedPreviewBookmark == grant) {
        const bool showAgain = statusMessage_.empty() && !masterAccess_.lastPreviewRestoreMessage.empty();
        updateMasterAccess([&](MasterAccessState& master) {
            master.resolvedPreviewURL.reset();
            if (showAgain)
                master.previewRestoreFailed = true;
        });
        if (showAgain)
            setStatusMessage(masterAccess_.lastPreviewRestoreMessage);
        return;
    }
    updateMasterAccess([](MasterAccessState& master) {
        master.sourceAccess.reset();
        master.sourceAccessBookmark.reset();
        master.resolvedPreviewURL.reset();
    });
    if (services_.engines.restorePreview)
        services_.engines.restorePreview(*this, *grant);
}

void AppState::startStillThumbnailPass() {
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr)
        return;
    std::vector<ThumbnailPassEntry> entries;
    for (const auto& frame : project->frames) {
        std::string path = trimmed(frame.thumbnailPath);
        if (path.empty())
            continue;
        entries.push_back({frame.id, std::move(path), looksDark(frame.scores)});
    }
    if (entries.empty() || !services_.engines.thumbnailPass)
        return;
    services_.engines.thumbnailPass(*this, project->id, std::move(entries));
}

} // namespace quillmark
