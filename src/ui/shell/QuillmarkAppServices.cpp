/*
 * Fills AppServices for the desktop: the seams wrap the given dialogs and revealer, Qt's URL
 * opener, and the prompt and naming panels parented to windowParent; the engines forward to the
 * ranking, thumbnail, clip export, social, expression-scan, preview-access, key-store and
 * appearance code. logMissingEngines writes one startup log line for each name missingEngines
 * reports.
 */
#include "ui/shell/QuillmarkAppServices.h"

#include <fmt/format.h>

#include <QDesktopServices>
#include <QUrl>

#include "analysis/frames/StillRanking.h"
#include "app/AppState.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "export/clips/MediaExporter.h"
#include "log/StudioLog.h"
#include "social/SocialVersionWriter.h"
#include "stills/rescue/OpenAIKeyStore.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/sheets/NamePersonPanel.h"
#include "ui/sheets/TextPrompt.h"

namespace quillmark {

AppServices desktopAppServices(FileDialogs& dialogs, FileRevealer& revealer, QWidget* windowParent) {
    AppServices services;
    // Only pointers are stored; the dialogs and revealer must outlive every use of the services.
    services.seams.revealer = &revealer;
    services.seams.dialogs = &dialogs;
    services.seams.openURL = [](const std::string& url) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    // Each modal panel is parented to windowParent, captured as a pointer when the services are
    // made.
    services.seams.promptForText = [windowParent](const std::string& title, const std::string& message) {
        return promptForText(title, message, windowParent);
    };
    services.seams.namePersonPanel = [windowParent](const NamingPicture& picture, const std::string& name) {
        return runNamePersonPanel(picture, name, windowParent);
    };
    services.engines.rankFrames = [](std::vector<CandidateFrame> frames) {
        return rankFrames(std::move(frames));
    };
    services.engines.thumbnailPass = [](MasterSession& master, const Uuid& projectID,
                                        std::vector<ThumbnailPassEntry> entries) {
        master.refreshStaleThumbnails(std::move(entries), projectID);
    };
    services.engines.cachedMotionClip = [](const std::filesystem::path& master, const Uuid& motionID,
                                           double start, double duration,
                                           const std::optional<std::filesystem::path>& folder,
                                           std::stop_token stop) {
        return MediaExporter::cachedMotionClip(master, motionID, start, duration, folder, std::move(stop));
    };
    // Assigned as a plain function with no wrapper, unlike the engines around it.
    services.engines.writeSocialVersion = SocialComposer::writeSocialVersion;
    services.engines.expressionScan = [](PackJobController& packJob, const Uuid& projectID) {
        packJob.runExpressionScan(projectID);
    };
    services.engines.restorePreview = [](MasterSession& master, const std::vector<std::uint8_t>& grant) {
        master.resolvePreviewAccess(grant);
    };
    // The diagnostics show the stored key masked; a keyring that refuses the
    // read (already in the failure log) shows as no key.
    services.engines.maskedImageEditKey = []() -> std::optional<std::string> {
        try {
            // An absent key also returns no value; only OpenAIKeyStoreError is caught, so any
            // other exception leaves the lambda.
            if (const auto key = OpenAIKeyStore::loadKey())
                return OpenAIKeyStore::maskedKey(*key);
        } catch (const OpenAIKeyStoreError&) {
        }
        return std::nullopt;
    };
    services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
    return services;
}

void logMissingEngines(const AppEngines& engines) {
    // One line per missing name, under the "startup" tag with the other fields left empty.
    for (const std::string& name : missingEngines(engines))
        StudioLog::appendToFile(StudioLog::formatLine(
            "startup", "", "", 0, fmt::format("The engine function {} is not available in this build.", name),
            ""));
}

} // namespace quillmark
