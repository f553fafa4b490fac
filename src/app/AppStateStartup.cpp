// Start-up, appearance, the change rules of the export options and of the
// selection, and what a selection change starts.

#include "app/AppState.h"

#include <atomic>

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
    if (services_.applyApplicationAppearance)
        services_.applyApplicationAppearance(appearance_ == QuillmarkAppearance::dark);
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
        ++review.deskNoticeRevision;
    }
    emit exportOptionsChanged();
}

void AppState::setSelectedProjectID(const std::optional<Uuid>& id) {
    if (id == selectedProjectID_)
        return;
    selectedProjectID_ = id;
    review.playheadSeconds = 0;
    restorePreviewAccess();
    startExpressionTask();
    startStillThumbnailPass();
    emit selectionChanged();
}

void AppState::restorePreviewAccess() {
    tasks.previewResolutionTask.cancel();
    const QuillmarkProject* project = selectedProject();
    const auto grant = project != nullptr ? project->sourceBookmark : std::nullopt;
    if (!grant) {
        master.sourceAccess.reset();
        master.sourceAccessBookmark.reset();
        master.resolvedPreviewURL.reset();
        master.failedPreviewBookmark.reset();
        master.lastPreviewRestoreMessage.clear();
        if (master.previewRestoreFailed) {
            setStatusMessage("");
            master.previewRestoreFailed = false;
        }
        return;
    }
    if (master.sourceAccessBookmark == grant && master.resolvedPreviewURL)
        return;
    if (master.failedPreviewBookmark == grant) {
        master.resolvedPreviewURL.reset();
        if (statusMessage_.empty() && !master.lastPreviewRestoreMessage.empty()) {
            setStatusMessage(master.lastPreviewRestoreMessage);
            master.previewRestoreFailed = true;
        }
        return;
    }
    master.sourceAccess.reset();
    master.sourceAccessBookmark.reset();
    master.resolvedPreviewURL.reset();
    if (services_.restorePreview)
        services_.restorePreview(*this, *grant);
}

void AppState::startExpressionTask(const std::optional<Uuid>& projectID) {
    const auto id = projectID ? projectID : selectedProjectID_;
    if (!id)
        return;
    tasks.expressionTask.cancel();
    if (services_.expressionScan)
        services_.expressionScan(*this, *id);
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
    if (entries.empty() || !services_.thumbnailPass)
        return;
    services_.thumbnailPass(*this, project->id, std::move(entries));
}

} // namespace quillmark
