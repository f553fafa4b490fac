/*
 * Dispatches a menu command by visiting the variant with one handler per alternative, and each
 * handler calls into AppState or one of its controllers. Handlers run when the item is chosen, not
 * when the menu is built, so they see the model as it is at that moment. ExportSavedVersion alone
 * reads its still again from the selected project, through currentStill, before exporting.
 */
#include "ui/kit/ExportMenuCommands.h"

#include <algorithm>

#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "app/folders/FolderActions.h"
#include "app/rescue/RescueController.h"

namespace quillmark {

namespace {

// Overloaded merges the lambdas into one visitor, and the deduction guide lets it be built from
// them without naming their types. std::visit does not compile if any alternative of Any lacks a
// handler, so adding a command type requires a handler here.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The still as the project holds it now, else as the menu saw it.
CandidateFrame currentStill(const AppState& model, const CandidateFrame& seen) {
    // With no selected project, or no frame with the same id, the copy the menu captured is used
    // unchanged.
    if (const QuillmarkProject* project = model.selectedProject()) {
        const auto found = std::find_if(project->frames.begin(), project->frames.end(),
                                        [&](const CandidateFrame& frame) { return frame.id == seen.id; });
        if (found != project->frames.end())
            return *found;
    }
    return seen;
}

} // namespace

void runExportMenuCommand(AppState& model, const ExportMenuCommand::Any& command) {
    using namespace ExportMenuCommand;
    std::visit(Overloaded{
                   [&](const OpenExportSheet&) {
                       // The whole sheet state is copied, changed and set back, so its other flags
                       // keep their values.
                       SheetState sheets = model.sheets();
                       sheets.isShowingExport = true;
                       model.setSheets(sheets);
                   },
                   [&](const ScoreStillFirst&) { model.setStatus(scoreStillFirstMessage); },
                   // The Rescue takes its size from the Rescue state's rescueSize.
                   [&](const Rescue& rescue) { model.rescue().rescue(rescue.frameID); },
                   [&](const ExportCreativeUpscale& upscale) {
                       model.exports().exportCreativeUpscale(upscale.frameID);
                   },
                   [&](const ExportSavedVersion& saved) {
                       // Uses the project's current copy of the still when it is there, so changes
                       // made after the menu opened are part of the export.
                       model.exports().exportSavedVersion(saved.version, currentStill(model, saved.still));
                   },
                   [&](const Reveal& reveal) { model.folders().reveal(reveal.path); },
                   [&](const ExportStill& still) {
                       model.exports().exportStill(still.seconds, still.crop, still.engine, still.asProof);
                   },
                   [&](const ExportSocialSizes& sizes) {
                       model.exports().exportSocialSizes(sizes.seconds, sizes.crop);
                   },
                   [&](const ExportClip& clip) { model.exports().exportClip(clip.motionID, clip.kinds); },
               },
               command);
}

} // namespace quillmark
