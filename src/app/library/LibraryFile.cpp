/*
 * Reads, repairs and writes the library file. Decoding parses the JSON into a PersistedState
 * through from_json, then passes each project through repairProject, and the flags raised along
 * the way end up in the LoadedLibrary. Saving goes through writeLibraryFile: it creates the
 * folder, copies the current file to the ".previous" backup at most once per run (the caller's
 * didBackup flag tracks this), and replaces the file through writeFileAtomically with a ".tmp"
 * sibling. The path helpers build the same three names from libraryFolderURL.
 */
#include "app/library/LibraryFile.h"

#include <map>
#include <system_error>

#include <fmt/format.h>

#include "platform/system/XdgFolders.h"
#include "model/FrameMotionLists.h"
#include "platform/foundation/AtomicFile.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

const char* const libraryFileName = "projects.json";

// Appends rather than replaces: "projects.json" with "tmp" gives "projects.json.tmp", where
// fs::path::replace_extension would give "projects.tmp".
fs::path withExtension(const fs::path& file, const char* extension) {
    return fs::path(file.string() + "." + extension);
}

// The duplicate groups of the stills in still order, stills without one left out.
std::vector<std::int64_t> duplicateGroups(const std::vector<CandidateFrame>& frames) {
    // Stills with no group are skipped, so the result can be shorter than `frames`.
    std::vector<std::int64_t> groups;
    for (const auto& frame : frames)
        if (frame.duplicateGroup)
            groups.push_back(*frame.duplicateGroup);
    return groups;
}

// Repairs one loaded project; returns whether its duplicate groups changed.
bool repairProject(QuillmarkProject& project, const FrameRanking& rankFrames) {
    // Works in place on the project inside state.projects, which decodeLibrary later moves out as
    // it is.
    project.recoverInterruptedJob();
    // A project with no stills is never marked for resume here.
    if (!project.frames.empty() && project.needsFramesForSocialRange())
        project.needsResume = true;

    // A load must never decide for the user which stills are kept: the keep
    // choice of every still is noted here and put back after the repairs.
    std::map<Uuid, bool> kept;
    // Keyed by still id; when two stills share an id, emplace keeps the first choice, and both
    // stills get it back.
    for (const auto& frame : project.frames)
        kept.emplace(frame.id, frame.isSelected);
    // Compared as an ordered list, so a ranking that only reorders stills of different groups also
    // counts as a change.
    const auto groupsBefore = duplicateGroups(project.frames);

    splitWideDuplicateGroups(project);
    // Skipped when there are no stills or no ranking function; decodeLibrary's default
    // `rankFrames` is empty.
    if (!project.frames.empty() && rankFrames)
        project.frames = rankFrames(std::move(project.frames));

    // Stills whose id was not noted before the repairs keep whatever the repairs gave them.
    for (auto& frame : project.frames)
        if (const auto found = kept.find(frame.id); found != kept.end())
            frame.isSelected = found->second;
    return duplicateGroups(project.frames) != groupsBefore;
}

} // namespace

// All four keys are always written, including "library", although reading treats it as optional.
void to_json(Json& json, const PersistedState& state) {
    json = Json::object();
    json["projects"] = state.projects;
    json["studio"] = state.studio;
    json["exportOptions"] = state.exportOptions;
    json["library"] = state.library;
}

// Only "library" has a fallback (an empty LibraryLocations), so files without that key still load;
// the other three keys go through required.
void from_json(const Json& json, PersistedState& state) {
    if (!json.is_object())
        throw DecodingError("The library is not a JSON object.");
    state.projects = required<std::vector<QuillmarkProject>>(json, "projects");
    state.studio = required<StudioProfile>(json, "studio");
    state.exportOptions = required<ExportOptions>(json, "exportOptions");
    state.library = valueOr<LibraryLocations>(json, "library", LibraryLocations{});
}

fs::path libraryFolderURL() {
    return applicationSupportFolder() / "Quillmark";
}

fs::path libraryFileURL() {
    return libraryFolderURL() / libraryFileName;
}

fs::path libraryBackupURL() {
    return withExtension(libraryFileURL(), "previous");
}

fs::path libraryTemporaryURL() {
    return withExtension(libraryFileURL(), "tmp");
}

std::string encodeLibrary(const PersistedState& state) {
    return encodePretty(Json(state));
}

// Any std::exception from reading, parsing or decoding gives none. The repairs below run outside
// the try.
std::optional<LoadedLibrary> decodeLibrary(const fs::path& url, const FrameRanking& rankFrames) {
    PersistedState state;
    try {
        state = Json::parse(readFileContents(url)).get<PersistedState>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    LoadedLibrary loaded;
    for (auto& project : state.projects) {
        // Read before repairProject calls recoverInterruptedJob, so the flag reflects the project
        // as it was saved.
        if (project.isBusy())
            loaded.interrupted = true;
        if (repairProject(project, rankFrames))
            loaded.repaired = true;
    }
    loaded.projects = std::move(state.projects);
    loaded.studio = std::move(state.studio);
    loaded.exportOptions = std::move(state.exportOptions);
    loaded.library = std::move(state.library);
    return loaded;
}

void writeLibraryFile(const fs::path& folder, const std::string& contents, bool& didBackup) {
    std::error_code error;
    // Passing an error_code means an existing folder is not an error, and a failure is reported as
    // the sentence below rather than as an exception from the library call.
    fs::create_directories(folder, error);
    if (error)
        throw FileOperationError(fmt::format("The folder \"{}\" could not be created ({}).",
                                             folder.filename().string(), error.message()));

    const fs::path file = folder / libraryFileName;
    // If the file does not exist yet, or exists() fails, didBackup stays false, so a later save in
    // the same run backs up what this save writes.
    if (!didBackup && fs::exists(file, error)) {
        // The backup is a copy of the library as it was before this run's
        // first save; it is made once per run and its failures are ignored.
        const fs::path backup = withExtension(file, "previous");
        try {
            writeFileAtomically(backup, readFileContents(file), withExtension(backup, "tmp"));
        } catch (const std::exception&) {
        }
        // Set even when the copy failed, so a failed backup is not tried again this run.
        didBackup = true;
    }
    // Failures here propagate to the caller, unlike the backup above.
    writeFileAtomically(file, contents, withExtension(file, "tmp"));
}

} // namespace quillmark
