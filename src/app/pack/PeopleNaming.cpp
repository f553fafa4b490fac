// People on stills: a find-more job for the person on a still, and the
// naming flow (frame grab and faces on a worker, then the naming panel).

#include <algorithm>
#include <exception>

#include "analysis/frames/LocalMediaTagger.h"
#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "app/tasks/MainThread.h"
#include "log/StudioLog.h"
#include "model/PeopleAndTags.h"
#include "pipeline/LabelPerson.h"
#include "pipeline/MasterFrame.h"
#include "pipeline/MovieFrame.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Text.h"

namespace quillmark {

namespace {

const CandidateFrame* findStill(const QuillmarkProject& project, const Uuid& id) {
    const auto found = std::find_if(project.frames.begin(), project.frames.end(),
                                    [&](const CandidateFrame& frame) { return frame.id == id; });
    return found == project.frames.end() ? nullptr : &*found;
}

} // namespace

// Looks up the still in the selected project and finds a face print for it. If there is one, it
// starts a find-more pack job for that person. If there is none, it hands over to the naming flow
// instead. With no project selected or no such still, only the status line changes.
void PackJobController::findMore(const Uuid& stillID) {
    const QuillmarkProject* project = store_.selectedProject();
    const CandidateFrame* still = project != nullptr ? findStill(*project, stillID) : nullptr;
    if (still == nullptr) {
        store_.setStatus("Keep a still first.");
        return;
    }
    std::optional<LocalMediaTagger::FacePrint> print = facePrint(*still, project->people);
    // When no print comes back for the still, faces are detected on its thumbnail image; a
    // thumbnail that cannot be read yields no prints.
    if (!print) {
        std::vector<LocalMediaTagger::FacePrint> prints;
        if (const auto picture = LocalMediaTagger::image(still->thumbnailPath))
            for (auto& face : LocalMediaTagger::detectFaces(*picture))
                prints.push_back(std::move(face.printData));
        // No face at all: the naming flow starts with an empty suggested name, and no pack job is
        // started.
        if (prints.empty()) {
            store_.setStatus("No face print on this still. Name the person so Quillmark can find them.");
            findFaces(stillID, "");
            return;
        }
        // The first detected face becomes the print to search with, while every detected print is
        // stored on the still.
        print = prints.front();
        updateSelectedProject([&](QuillmarkProject& selected) { selected.setFacePrints(prints, stillID); });
        // The project and still pointers are fetched again after the update rather than reusing
        // the ones taken before it, which point into the project as it was.
        project = store_.selectedProject();
        still = findStill(*project, stillID);
    }
    // A person already on the still wins (the first of personIDs); only otherwise is the print
    // matched against the project's people, which may find nobody.
    const std::optional<Uuid> person = !still->personIDs.empty()
                                           ? std::optional(still->personIDs.front())
                                           : LocalMediaTagger::matchPeople(*print, project->people);
    const std::optional<std::string> name = person ? project->personName(*person) : std::nullopt;
    store_.setStatus("Finding more of " + name.value_or("this person"));

    PackJob job;
    job.picture = job.refreshPicture = job.writeMotionFiles = job.findMore = true;
    job.personPrint = print;
    job.personID = person;
    startPack(job);
}

// Starts the naming flow for a still: grabs its master frame and faces on a worker, then shows the
// naming panel on the main thread. A call while a naming is open, or for a still not in the
// selected project, does nothing.
void PackJobController::findFaces(const Uuid& stillID, const std::string& name) {
    if (state_.isNamingPerson)
        return;
    const QuillmarkProject* project = store_.selectedProject();
    const CandidateFrame* still = project != nullptr ? findStill(*project, stillID) : nullptr;
    if (still == nullptr)
        return;
    // The flag is set before the worker starts, so a second call returns at the check above until
    // the panel ends or the grab fails.
    updatePackJob([](PackJobState& state) { state.isNamingPerson = true; });
    store_.setStatus("Finding faces in this still…");

    // The grab and the face search run on a worker; the flow stays with the
    // project it started on whatever is selected meanwhile.
    workers_.start([this, projectID = project->id, stillID, name, time = still->timestamp,
                    source = master_.masterFrameSource(*project)](std::stop_token stop) {
        try {
            // The master frame is grabbed at the still's timestamp, and the callback reads each
            // frame image through the source's cache folder; both honour the stop token.
            const QImage grabbed =
                quillmark::masterFrame(source, time, stop, [&](const std::filesystem::path& url, double at) {
                    return std::optional(quillmark::frameImage(url, at, source.cacheFolder, stop));
                });
            NamingPicture picture = namingPicture(grabbed);
            postToMain(this, [this, projectID, stillID, name, picture = std::move(picture)] {
                presentNamingPanel(projectID, stillID, picture, name);
            });
        } catch (const Cancelled&) {
            // Only the model's end stops this worker.
        } catch (const std::exception& error) {
            // The grab's own sentence goes to the failure log; the status
            // line tells only that the naming cannot go on.
            StudioLog::record("naming", std::nullopt, error);
            // The flag is cleared on the main thread, so a later naming can start after a failed
            // grab.
            postToMain(this, [this] {
                updatePackJob([](PackJobState& state) { state.isNamingPerson = false; });
                store_.setStatus("Could not load this still.");
            });
        }
    });
}

// With no naming panel in the services, choice stays empty and the naming simply ends.
void PackJobController::presentNamingPanel(const Uuid& projectID, const Uuid& frameID,
                                           const NamingPicture& picture, const std::string& name) {
    store_.setStatus("");
    std::optional<NamePersonChoice> choice;
    if (const auto& panel = store_.services().seams.namePersonPanel)
        choice = panel(picture, name);
    // Only the first ending of a naming counts.
    if (!state_.isNamingPerson)
        return;
    updatePackJob([](PackJobState& state) { state.isNamingPerson = false; });
    if (!choice)
        return;
    // Every face print in the picture goes along with the chosen one to labelPerson.
    std::vector<LocalMediaTagger::FacePrint> facePrints;
    for (const auto& face : picture.faces)
        facePrints.push_back(face.printData);
    applyPersonName(choice->name, projectID, frameID, choice->printData, facePrints);
}

// A name that is empty after trimming, or an empty print, labels nothing. Otherwise the project is
// changed by id and saved at once, and the status line speaks only when labelPerson reports a
// label.
void PackJobController::applyPersonName(const std::string& name, const Uuid& projectID, const Uuid& frameID,
                                        const LocalMediaTagger::FacePrint& printData,
                                        const std::vector<LocalMediaTagger::FacePrint>& facePrints) {
    const std::string trimmedName = trimmed(name);
    if (trimmedName.empty() || printData.empty())
        return;
    bool labelled = false;
    store_.updateProject(
        projectID,
        [&](QuillmarkProject& project) {
            labelled = labelPerson(project, trimmedName, frameID, printData, facePrints);
        },
        ProjectSave::now);
    if (labelled)
        store_.setStatus("Labeled " + trimmedName + " on matching stills.");
}

} // namespace quillmark
