/*
 * Builds the SocialViewActions used in the running app, each callback forwarding to the AppState
 * or its pack job.
 */
#include "ui/review/SocialViewActions.h"

#include "app/AppState.h"
#include "app/pack/PackJobController.h"
#include "ui/kit/ExportMenus.h"

namespace quillmark {

SocialViewActions socialViewActions(AppState& model) {
    SocialViewActions actions;
    // Every lambda captures the model by reference, so the model must outlive each copy of the
    // returned actions.
    actions.toggleSocialVersion = [&model](const Uuid& id) { model.toggleSocialVersion(id); };
    actions.recutSocialVersion = [&model](const Uuid& id) { model.recutSocialVersion(id); };
    actions.startPack = [&model](const PackJob& job) { model.packJob().startPack(job); };
    actions.selectSongSection = [&model](const std::string& name) {
        model.packJob().selectSongSection(name);
    };
    actions.visibleSocialVersions = [&model](const std::vector<SocialVersion>& versions) {
        return model.visibleSocialVersions(versions);
    };
    // A phone stands for the master frame at its start, uncropped, not for a scored still.
    actions.stillExportMenuItems = [&model](QMenu& menu, double seconds) {
        addStillExportItems(menu, model, StillMenuInput{seconds, FrameCropMode::source, std::nullopt, true});
    };
    return actions;
}

} // namespace quillmark
