/*
 * Works out, from a project alone, what the toolbar shows: each menu's label, help, accessible
 * name and sectioned items, the title lines and placeholders, the job buttons, and which commands
 * start a PackJob. Each function takes a project, plus whether stems are usable where it matters,
 * and returns plain values that the widgets compare and render. Wedding projects swap the artist
 * and song wording for couple and venue.
 */
#include "ui/shell/ToolbarRules.h"

#include <fmt/format.h>

namespace quillmark {
namespace {

using C = ToolbarCommand;

// Items default to enabled, with no help and clip index 0; only the Files menu's clip items set
// the index afterwards.
ToolbarMenuItem item(const char* section, std::string title, C command, bool enabled = true,
                     std::string help = {}) {
    return {section, std::move(title), std::move(help), enabled, command, 0};
}

// Falls back from the video name to the audio name to a prompt, then appends a count: no clips
// adds nothing, one gives "Concert.mov · 1 clip", three give "Concert.mov · 3 clips".
std::string sourceValue(const QuillmarkProject& project) {
    std::string value = !project.sourceDisplayName.empty()  ? project.sourceDisplayName
                        : !project.audioDisplayName.empty() ? project.audioDisplayName
                                                            : std::string("Choose Master");
    const std::size_t clips = project.extraClipNames.size();
    if (clips == 1)
        value += " \u00B7 1 clip";
    else if (clips > 1)
        value += fmt::format(" \u00B7 {} clips", clips);
    return value;
}

// The first match wins: an export folder beats usable stems, which beat frames; a project with
// none of these reads "Reveal".
std::string filesValue(const QuillmarkProject& project, bool usableStems) {
    if (!project.lastExportFolderPath.empty())
        return "Pack folder";
    if (usableStems)
        return "Stems ready";
    if (project.frames.empty())
        return "Reveal";
    return "Stills ready";
}

} // namespace

bool isWeddingProject(const QuillmarkProject& project) {
    return project.preset == PackPreset::wedding;
}

ToolbarMenu sourceMenu(const QuillmarkProject& project) {
    ToolbarMenu menu;
    menu.label = {"Source", sourceValue(project)};
    // The help shows the full source name when there is one, and otherwise a hint.
    menu.help = project.sourceDisplayName.empty() ? "Load the video this pack is cut from."
                                                  : project.sourceDisplayName;
    menu.accessibleName = fmt::format("Source, {}", menu.label.value);
    // Reveal Master needs a source bookmark; Reveal Song is enabled by either the source or an
    // audio bookmark.
    const bool hasMaster = project.sourceBookmark.has_value();
    menu.items = {
        item("Load", "Choose Master\u2026", C::chooseMaster),
        item("Load", "Choose Song\u2026", C::chooseSong),
        item("Load", "New projects from videos\u2026", C::newProjectsFromVideos, true,
             "Each video becomes its own project. To add footage to the open project, use Add clips."),
        item("Load", "Add clips to this project\u2026", C::addClips, true,
             "These files stay with this master. They do not start a new project."),
        item("Open", "Reveal Master", C::revealMaster, hasMaster),
        item("Open", "Reveal Song", C::revealSong, hasMaster || project.audioBookmark.has_value()),
    };
    return menu;
}

ToolbarMenu jobsMenu(const QuillmarkProject& project, bool usableStems) {
    ToolbarMenu menu;
    // The label reads "Working" only during the analyzing phase and "Jobs" in every other phase.
    menu.label = {"Make", project.phase == JobPhase::analyzing ? "Working" : "Jobs"};
    menu.help = "Run one job at a time. Run pack follows the pack on the left.";
    menu.accessibleName = "Make";
    // With usable stems both stem items read "Re-split", and a complete transcript turns the
    // lyrics item into "Re-transcribe".
    const std::string stems = usableStems ? "Re-split stems" : "Split stems";
    menu.items = {
        item("Picture", "Generate heroes", C::generateHeroes),
        item("Picture", "Generate stills", C::generateStills),
        item("Picture", "Analyze best moments", C::analyzeBestMoments),
        item("Picture", "Generate clips", C::generateClips),
        item("Social", "Generate social verticals", C::generateSocialVerticals),
        item("Social", "Add versions", C::addVersions),
        item("Social", "Replace batch", C::replaceBatch),
        item("Audio", stems, C::splitStems),
        item("Audio", stems + " + lyrics", C::splitStemsAndLyrics),
        item("Audio", project.hasCompleteTranscript() ? "Re-transcribe lyrics" : "Transcribe lyrics",
             C::transcribeLyrics),
        item("Audio", "Analyze timeline", C::analyzeTimeline),
    };
    return menu;
}

ToolbarMenu filesMenu(const QuillmarkProject& project, bool usableStems) {
    ToolbarMenu menu;
    menu.label = {"Files", filesValue(project, usableStems)};
    menu.help = "Open the files this project has made.";
    menu.accessibleName = "Files";
    menu.items = {
        item("Reveal", "Reveal Master", C::revealMaster),
        item("Reveal", "Reveal Song", C::revealSong),
        item("Reveal", "Reveal Stills Folder", C::revealStillsFolder),
        item("Reveal", "Reveal Full Stills", C::revealFullStills),
        item("Reveal", "Reveal Full Videos", C::revealFullVideos),
        item("Reveal", "Reveal Vocals", C::revealVocals),
        item("Reveal", "Reveal Instrumental", C::revealInstrumental),
    };
    // Adds one item per extra clip, in extraClipNames order, with clipIndex recording its
    // position: two clips add "Reveal Clip “A”" and "Reveal Clip “B”" with indexes 0 and 1.
    for (std::size_t index = 0; index < project.extraClipNames.size(); ++index) {
        ToolbarMenuItem clip =
            item("Reveal", fmt::format("Reveal Clip \u201C{}\u201D", project.extraClipNames[index]),
                 C::revealClip);
        clip.clipIndex = index;
        menu.items.push_back(std::move(clip));
    }
    const std::vector<ToolbarMenuItem> rest{
        item("Reveal", "Reveal Export Folder", C::revealExportFolder),
        item("Cache", "Choose Project Cache\u2026", C::chooseProjectCache),
        item("Cache", "Reveal Cache", C::revealCache),
        item("Export", "Export the pack\u2026", C::showExportSheet, project.hasAssets()),
        item("Export", "Export Social Sizes\u2026", C::exportSocialSizes),
        item("Export", "Export Social Clips\u2026", C::exportSocialClips),
        item("Export", "Share pack\u2026", C::showShareSheet),
        item("Export", "Reveal Share folder", C::revealShareFolder),
    };
    // The remaining items follow the clip items, so clip entries always sit between Reveal
    // Instrumental and Reveal Export Folder.
    menu.items.insert(menu.items.end(), rest.begin(), rest.end());
    return menu;
}

// Returns a job with its flags set for the five commands that run as a pack job; every other
// command gets nullopt and runs through its own call.
std::optional<PackJob> toolbarPackJob(ToolbarCommand command) {
    PackJob job;
    switch (command) {
    case C::addVersions:
        job.socialAdd = true;
        return job;
    case C::replaceBatch:
        job.socialReplace = true;
        return job;
    case C::splitStems:
        job.stems = job.forceStems = true;
        return job;
    case C::splitStemsAndLyrics:
        // Stems and lyrics forces both steps and also sets timeline, as transcription alone does;
        // the plain stem split leaves timeline off.
        job.stems = job.transcribe = job.forceStems = job.forceTranscribe = job.timeline = true;
        return job;
    case C::transcribeLyrics:
        job.transcribe = job.forceTranscribe = job.timeline = true;
        return job;
    default:
        return std::nullopt;
    }
}

ToolbarTitleLine artistTitleLine(const QuillmarkProject& project) {
    const bool wedding = isWeddingProject(project);
    // name becomes the accessible name, which stays the same whether the text shows the real value
    // or the placeholder.
    const std::string name = wedding ? "Couple" : "Artist name";
    if (project.artist.empty())
        return {artistPlaceholder(project), true, name};
    return {project.artist, false, name};
}

ToolbarTitleLine songTitleLine(const QuillmarkProject& project) {
    const std::string name = isWeddingProject(project) ? "Venue" : "Song or project name";
    if (project.song.empty())
        return {songPlaceholder(project), true, name};
    return {project.song, false, name};
}

std::string artistPlaceholder(const QuillmarkProject& project) {
    return isWeddingProject(project) ? "Couple" : "Untitled";
}

std::string songPlaceholder(const QuillmarkProject& project) {
    return isWeddingProject(project) ? "Venue" : "Campaign";
}

std::string renameHelp(const QuillmarkProject& project) {
    return isWeddingProject(project) ? "Rename couple and venue" : "Rename artist and song";
}

// A busy project shows Cancel, preceded by the skip button when a step can be skipped. An idle
// project without a source gets no buttons; otherwise it gets Run pack, plus Export Pack when
// canRunExport allows. The busy check comes first, so a busy project without a source still gets
// Cancel.
std::vector<JobButton> jobButtons(const QuillmarkProject& project, std::optional<PackStepSkip> skippable) {
    if (project.isBusy()) {
        if (skippable)
            return {JobButton::skip, JobButton::cancel};
        return {JobButton::cancel};
    }
    if (!project.sourceBookmark)
        return {};
    if (project.canRunExport())
        return {JobButton::runPack, JobButton::exportPack};
    return {JobButton::runPack};
}

} // namespace quillmark
