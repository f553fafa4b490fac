/*
 * Builds the open and save panel requests for each choice the application offers, runs them
 * through FileDialogs, and pairs every opened path with a bookmark from makeBookmark. runOpen and
 * runSave turn a dismissed panel into BookmarkError::cancelled, and pickOne does the same for an
 * empty selection. pickSeveral has no such check, so chooseClipFiles can return an empty list
 * while chooseVideosForNewProjects throws for one. A bookmark failure propagates out of every
 * pick.
 */
#include "app/panels/FilePanels.h"

#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Bookmarks.h"

namespace quillmark {

namespace {

// These movie types are shared by the master, clip and new-project panels.
const std::vector<FileType> movieTypes{FileType::movie, FileType::mpeg4Movie, FileType::quickTimeMovie};

// A files-only request: directories are turned off, and canChooseFiles keeps its default of true.
OpenPanelRequest filePanel(std::string title, std::string message, std::vector<FileType> types,
                           bool several) {
    OpenPanelRequest request;
    request.title = std::move(title);
    request.message = std::move(message);
    request.allowedTypes = std::move(types);
    request.allowsMultipleSelection = several;
    request.canChooseDirectories = false;
    return request;
}

// A single-folder request that may create folders, optionally starting in the given folder.
OpenPanelRequest folderPanel(std::string title, std::string message,
                             std::optional<std::filesystem::path> startingFolder = std::nullopt) {
    OpenPanelRequest request;
    request.title = std::move(title);
    request.message = std::move(message);
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    request.canCreateDirectories = true;
    request.allowsMultipleSelection = false;
    request.directory = std::move(startingFolder);
    return request;
}

} // namespace

// Only a dismissed panel throws here; an empty confirmed list is returned as it is.
std::vector<std::filesystem::path> FilePanels::runOpen(const OpenPanelRequest& request) {
    auto chosen = dialogs_.runOpenPanel(request);
    if (!chosen)
        throw BookmarkError(BookmarkError::cancelled);
    return std::move(*chosen);
}

// Only the first chosen path gets a bookmark; any further paths are ignored.
PickedItem FilePanels::pickOne(const OpenPanelRequest& request) {
    const auto chosen = runOpen(request);
    if (chosen.empty())
        throw BookmarkError(BookmarkError::cancelled);
    return {chosen.front(), makeBookmark(chosen.front())};
}

std::vector<PickedItem> FilePanels::pickSeveral(const OpenPanelRequest& request) {
    std::vector<PickedItem> picked;
    for (const auto& url : runOpen(request))
        picked.push_back({url, makeBookmark(url)}); // the first failure drops every pair made so far
    return picked;
}

std::filesystem::path FilePanels::runSave(const SavePanelRequest& request) {
    auto chosen = dialogs_.runSavePanel(request);
    // An empty path counts as dismissed too.
    if (!chosen || chosen->empty())
        throw BookmarkError(BookmarkError::cancelled);
    return std::move(*chosen);
}

PickedItem FilePanels::chooseMasterVideo() {
    return pickOne(filePanel("Choose a finished video master",
                             "Quillmark processes the original locally on this computer.", movieTypes,
                             false));
}

PickedItem FilePanels::chooseSong() {
    return pickOne(filePanel("Choose a song",
                             "MP3, WAV, FLAC, or M4A. Lyrics are transcribed on this computer.",
                             {FileType::audio, FileType::mp3, FileType::wav, FileType::mpeg4Audio}, false));
}

PickedItem FilePanels::chooseStudioLogo() {
    return pickOne(filePanel("Choose a studio logo",
                             "Used on the contact sheet and watermarked proofs. PNG or JPEG.",
                             {FileType::png, FileType::jpeg, FileType::webP, FileType::tiff}, false));
}

// Unlike the other pickers, this one accepts either a file or a folder.
PickedItem FilePanels::chooseCreativeModel() {
    OpenPanelRequest request;
    request.title = "Choose a creative upscale model";
    request.message =
        "Pick a model file or folder you already downloaded. Quillmark does not download it, and it "
        "stays on this computer.";
    request.canChooseFiles = true;
    request.canChooseDirectories = true;
    request.allowsMultipleSelection = false;
    request.canCreateDirectories = false;
    return pickOne(request);
}

PickedItem FilePanels::chooseExportFolder() {
    return pickOne(
        folderPanel("Choose an export folder", "Quillmark creates one folder for each client content pack."));
}

PickedItem FilePanels::chooseFolder(const std::string& title, const std::string& message,
                                    const std::optional<std::filesystem::path>& startingFolder) {
    return pickOne(folderPanel(title, message, startingFolder));
}

std::vector<PickedItem> FilePanels::chooseClipFiles() {
    return pickSeveral(filePanel("Add clips to this project",
                                 "These files stay with the open master. They do not start a new project.",
                                 movieTypes, true));
}

std::vector<PickedItem> FilePanels::chooseVideosForNewProjects() {
    auto picked = pickSeveral(
        filePanel("New projects from videos",
                  "Each video becomes its own project. To add footage to the open project, use Add clips.",
                  movieTypes, true));
    // Here an empty list becomes cancelled, unlike in chooseClipFiles.
    if (picked.empty())
        throw BookmarkError(BookmarkError::cancelled);
    return picked;
}

std::filesystem::path FilePanels::chooseStillDestination(const std::string& suggestedName,
                                                         StillFormat format) {
    // The fields fill title, message, suggestedName, allowedType and canCreateDirectories in that
    // order. Any format other than png saves as JPEG.
    return runSave({"Export still",
                    "Writes one still from the master. Upscale uses the current engine and strength.",
                    suggestedName, format == StillFormat::png ? FileType::png : FileType::jpeg, true});
}

std::filesystem::path FilePanels::chooseClipDestination(const std::string& suggestedName, bool gif) {
    return runSave({"Export Clip", "Writes this clip at the master frame size, with audio.", suggestedName,
                    gif ? FileType::gif : FileType::mpeg4Movie, true});
}

} // namespace quillmark
