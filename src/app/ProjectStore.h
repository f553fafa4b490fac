#pragma once

// The narrow view of the application model that its controllers are given:
// reading and changing projects, the status line and failures, the services
// and the working cache. The model implements it; a controller never sees
// the model itself.

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/StatusNotice.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

class Clock;
struct AppServices;
struct ExportOptions;
struct LibraryLocations;
struct QuillmarkProject;
struct StudioProfile;
class TaskHandle;

// When a change of a project reaches the library file.
enum class ProjectSave {
    now,       // stamped and saved at once
    debounced, // stamped; saved once edits have rested for a moment
    unsaved,   // neither stamped nor saved (live merges a later save stores)
};

class ProjectStore {
  public:
    virtual ~ProjectStore() = default;

    // The first project with the id; null when there is none.
    virtual const QuillmarkProject* project(const Uuid& id) const = 0;
    virtual const QuillmarkProject* selectedProject() const = 0;
    virtual const std::optional<Uuid>& selectedProjectID() const = 0;
    virtual const std::vector<QuillmarkProject>& projects() const = 0;
    // Runs the mutation on the project with the id (nothing without one),
    // announces the change and saves as asked.
    virtual void updateProject(const Uuid& id, const std::function<void(QuillmarkProject&)>& mutation,
                               ProjectSave save) = 0;
    // A progress tick of a project: announced apart from its other changes.
    virtual void setProgress(double fraction, const Uuid& projectID) = 0;

    virtual void setStatus(const std::string& text, StatusNotice notice = StatusNotice::none) = 0;
    virtual const std::string& statusMessage() const = 0;
    virtual StatusNotice statusNotice() const = 0;
    virtual void showError(const std::exception& error,
                           const std::optional<Uuid>& projectID = std::nullopt) = 0;

    virtual const AppServices& services() const = 0;
    virtual const Clock& clock() const = 0;
    virtual const StudioProfile& studio() const = 0;
    virtual const ExportOptions& exportOptions() const = 0;
    virtual const LibraryLocations& library() const = 0;
    // The working cache folder of the selected project, created.
    virtual std::filesystem::path cacheFolder() = 0;
    // The one slot that the pack job and the pack export share: starting
    // either cancels what it held.
    virtual TaskHandle& activeTask() = 0;
};

// A stopped job or pack export leaves its project cancelled with no
// progress, saved at once.
void markCancelled(ProjectStore& store, const Uuid& projectID);

} // namespace quillmark
