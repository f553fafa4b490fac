/*
 * Derives the generate-more bar's inputs from a snapshot the pack panel gathers, without touching
 * any widget.
 */
#include "ui/shell/PackPanelRules.h"

#include "ui/review/ReviewTabWork.h"

namespace quillmark {

PackPanelBarValues packPanelBarValues(const PackPanelReading& reading) {
    const QuillmarkProject* project = reading.project;
    PackPanelBarValues values;
    GenerateMoreBarInputs& inputs = values.inputs;
    inputs.title =
        generateMoreHint(reading.section, project ? std::optional(project->transcriptStatus) : std::nullopt);
    // The caller's notice replaces the status line whenever it is set.
    inputs.detail = reading.message.value_or(reading.statusMessage);
    inputs.busy = project && project->phase == JobPhase::analyzing;
    inputs.downloadBusy = reading.download.isDownloadingView;
    // Progress comes from the download while one runs, otherwise from the project, and is 0 when
    // there is no project.
    inputs.progress = reading.download.isDownloadingView ? reading.download.viewDownloadProgress
                      : project                          ? project->progress
                                                         : 0;
    inputs.downloadEnabled = reading.hasDownloadContent;
    inputs.showsGenerateMore = showsGenerateMore(reading.section);
    inputs.stillDownloadMenu = offersStillDownloadMenu(reading.section);
    inputs.skipTitle = skipStepTitle(reading.skippableStep);
    // The skip is hidden during a download because Cancel then stops the download and not the pack
    // job.
    values.offersSkip = reading.skippableStep.has_value() && !reading.download.isDownloadingView;
    return values;
}

} // namespace quillmark
