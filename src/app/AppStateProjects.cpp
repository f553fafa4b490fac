// The current project, in-place edits, the project list, the status line
// and failures.

#include "app/AppState.h"

#include <algorithm>
#include <chrono>

#include "app/folders/FolderActions.h"
#include "app/log/DiagnosticsText.h"
#include "app/master/MasterSession.h"
#include "log/StudioLog.h"
#include "model/DisplayTexts.h"
#include "platform/foundation/JsonCoding.h"
#include "platform/system/XdgFolders.h"

namespace quillmark {

namespace {

// Keeps the project list, lookups by selection or id, in-place edits, the status line and failure
// handling. Lookups scan projects_ for a matching id and return a pointer into it, or null when
// there is no match. Edits go through updateSelectedProject or updateProject, which stamp
// updatedAt, emit projectChanged and save at the chosen pace. showError logs failures that are not
// already StudioLog failures, marks the project failed and shows the message. diagnosticsText
// gathers facts about the build, the projects and the master into text with API keys redacted.
Date now() {
    return std::chrono::system_clock::now();
}

} // namespace

// Returns nullopt both when nothing is selected and when the selected id is no longer in the list.
std::optional<std::size_t> AppState::selectedProjectIndex() const {
    if (!selectedProjectID_)
        return std::nullopt;
    const auto found = std::find_if(projects_.begin(), projects_.end(), [&](const QuillmarkProject& project) {
        return project.id == *selectedProjectID_;
    });
    if (found == projects_.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - projects_.begin());
}

const QuillmarkProject* AppState::selectedProject() const {
    const auto index = selectedProjectIndex();
    return index ? &projects_[*index] : nullptr;
}

QuillmarkProject* AppState::currentProject() {
    const auto index = selectedProjectIndex();
    return index ? &projects_[*index] : nullptr;
}

const QuillmarkProject* AppState::project(const Uuid& id) const {
    const auto found = std::find_if(projects_.begin(), projects_.end(),
                                    [&](const QuillmarkProject& project) { return project.id == id; });
    return found == projects_.end() ? nullptr : &*found;
}

QuillmarkProject* AppState::findProject(const Uuid& id) {
    const auto found = std::find_if(projects_.begin(), projects_.end(),
                                    [&](const QuillmarkProject& project) { return project.id == id; });
    return found == projects_.end() ? nullptr : &*found;
}

// Does nothing without a selection. Otherwise it always stamps updatedAt and schedules a debounced
// save.
void AppState::updateSelectedProject(const std::function<void(QuillmarkProject&)>& mutation) {
    QuillmarkProject* project = currentProject();
    if (project == nullptr)
        return;
    mutation(*project);
    project->updatedAt = now();
    emit projectChanged(project->id);
    scheduleSave();
}

// projectChanged is emitted for every save mode. ProjectSave::unsaved leaves updatedAt alone and
// saves nothing, now saves the library at once, and debounced schedules a save.
void AppState::updateProject(const Uuid& id, const std::function<void(QuillmarkProject&)>& mutation,
                             ProjectSave save) {
    QuillmarkProject* project = findProject(id);
    if (project == nullptr)
        return;
    mutation(*project);
    if (save != ProjectSave::unsaved)
        project->updatedAt = now();
    emit projectChanged(id);
    if (save == ProjectSave::now)
        saveLibrary();
    else if (save == ProjectSave::debounced)
        scheduleSave();
}

void AppState::setPack(const PackConfig& config) {
    updateSelectedProject([&](QuillmarkProject& project) { project.setPack(config); });
}

void AppState::setProgress(double fraction, const Uuid& projectID) {
    QuillmarkProject* project = findProject(projectID);
    if (project == nullptr)
        return;
    // A fraction that is not a number counts as no progress.
    project->progress = std::clamp(finiteOr(fraction, 0.0), 0.0, 1.0);
    emit progressChanged(projectID);
}

void AppState::ensureSelectedProject() {
    if (!selectedProjectIndex())
        addEmptyProject();
}

// The new project goes to the front of the list, takes the library's export folder when one is
// set, becomes the selection and is saved at once.
void AppState::addEmptyProject() {
    folders_->ensureDefaultExportFolder();
    QuillmarkProject project;
    if (library_.exportBookmark) {
        project.outputBookmark = library_.exportBookmark;
        project.outputDisplayName = library_.exportDisplayName;
    }
    const Uuid id = project.id;
    projects_.insert(projects_.begin(), std::move(project));
    emit projectListChanged();
    setSelectedProjectID(id);
    saveLibrary();
}

void AppState::deleteSelectedProject() {
    const auto index = selectedProjectIndex();
    if (!index)
        return;
    // The active task is cancelled before the erase. The selection then moves to the first
    // remaining project, or to none.
    tasks_.activeTask.cancel();
    projects_.erase(projects_.begin() + static_cast<std::ptrdiff_t>(*index));
    emit projectListChanged();
    setSelectedProjectID(projects_.empty() ? std::nullopt : std::optional<Uuid>(projects_.front().id));
    saveLibrary();
}

void AppState::setStatus(const std::string& message, StatusNotice notice) {
    // An unchanged message and notice emit no signal.
    if (message == statusMessage_ && notice == statusNotice_)
        return;
    statusMessage_ = message;
    statusNotice_ = notice;
    emit statusMessageChanged();
}

void AppState::showError(const std::exception& error, const std::optional<Uuid>& projectID) {
    // Errors that are already StudioLog::Failure are not recorded again. Others are logged under
    // "job" with the master's URL when source access is set.
    if (dynamic_cast<const StudioLog::Failure*>(&error) == nullptr) {
        std::optional<std::filesystem::path> url;
        if (const auto& access = master_->state().sourceAccess)
            url = access->url;
        StudioLog::record("job", url, error);
    }
    const std::string message = error.what();
    // An error tied to a project id fails that project and saves at once; otherwise the selected
    // project is failed, with a debounced save.
    if (projectID)
        markProjectFailed(findProject(*projectID), message, true);
    else
        markProjectFailed(currentProject(), message, false);
    setStatus(message);
}

// A failure with a project id is saved at once; one of the selected project
// waits for the debounced save, like any in-place edit.
void AppState::markProjectFailed(QuillmarkProject* project, const std::string& message, bool saveNow) {
    if (project == nullptr)
        return;
    project->phase = JobPhase::failed;
    project->lastError = message;
    project->updatedAt = now();
    emit projectChanged(project->id);
    if (saveNow)
        saveLibrary();
    else
        scheduleSave();
}

// The masked key is read from the engine hook when one is set; otherwise there is none.
std::string AppState::diagnosticsText() const {
    return diagnosticsText(services_.engines.maskedImageEditKey ? services_.engines.maskedImageEditKey()
                                                                : std::nullopt);
}

std::string AppState::diagnosticsText(const std::optional<std::string>& maskedImageEditKey) const {
    DiagnosticsFacts facts;
    facts.versionLabel = appVersionLabel();
    facts.channel = distributionChannel();
    facts.systemVersion = systemVersionText();
    facts.projectCount = projects_.size();
    facts.phaseCounts = projectCountsByPhase(projects_);
    facts.hasActiveTask = tasks_.activeTask.isActive();
    facts.maskedImageEditKey = maskedImageEditKey;
    if (const QuillmarkProject* project = selectedProject()) {
        facts.selectedTitle = project->title();
        facts.masterName = project->sourceDisplayName;
        facts.lastError = project->lastError.value_or("");
    }
    // The master's path is shown relative to the home folder with a tilde.
    if (const auto& access = master_->state().sourceAccess)
        facts.masterPath = tildePath(access->url, homeFolder());
    // A line written to the log by hand or by an older build may hold a whole
    // key; what the studio pastes into a message never does.
    return StudioLog::redactingApiKeys(quillmark::diagnosticsText(facts));
}

} // namespace quillmark
