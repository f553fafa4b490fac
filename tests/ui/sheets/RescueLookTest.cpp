// Light and dark shots of the Rescue consent and of a still's Rescue block
// asking for the key, with a few palette pixels checked.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "../kit/AppearanceRestoringTest.h"
#include "app/AppState.h"
#include "app/rescue/RescueController.h"
#include "stills/rescue/RescueError.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/sheets/RescueDisclosureSheet.h"
#include "ui/sheets/RescueStillActions.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

void saveShot(const QImage& picture, const std::string& name) {
    std::vector<fs::path> folders{fs::current_path() / "shots"};
    if (const char* extra = std::getenv("QM_SHOT_DIR"); extra && *extra)
        folders.emplace_back(extra);
    for (const auto& folder : folders) {
        fs::create_directories(folder);
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string())));
    }
}

class RescueLookTest : public test::AppearanceRestoringTest {};

TEST_F(RescueLookTest, TheConsentAndTheKeyReentryInBothAppearances) {
    AppServices services;
    services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
    AppState& model = harness.startLoaded(services);
    model.addEmptyProject();
    Uuid stillID;
    model.updateSelectedProject([&](QuillmarkProject& project) {
        project.frames = {CandidateFrame{}};
        stillID = project.frames.front().id;
    });
    test::AppStateTestAccess::rescue(model).rescueBannerID = stillID;
    test::AppStateTestAccess::rescue(model).rescueBanner = RescueError::unauthorized().what();
    emit model.rescue().changed();

    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        test::runPendingEvents();
        const std::string suffix = appearance == QuillmarkAppearance::dark ? "-dark.png" : "-light.png";
        SCOPED_TRACE(suffix);

        RescueDisclosureSheet sheet(PendingRescueDisclosure{stillID, true, false}, [] {});
        sheet.checkbox()->setChecked(true);
        sheet.show();
        test::runPendingEvents();
        EXPECT_EQ(sheet.width(), 480);
        const QImage consent = sheet.grab().toImage();
        saveShot(consent, "rescue-consent" + suffix);
        EXPECT_EQ(consent.pixelColor(3, 3).rgb(), StudioPalette::canvas().rgb());
        EXPECT_TRUE(sheet.confirmButton()->isEnabled());

        QWidget page;
        page.setAutoFillBackground(true);
        QPalette colours = page.palette();
        colours.setColor(QPalette::Window, StudioPalette::canvas());
        page.setPalette(colours);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(new RescueStillActions(model, stillID, false, &page));
        page.resize(420, page.sizeHint().height());
        page.show();
        test::runPendingEvents();
        saveShot(page.grab().toImage(), "rescue-still-actions" + suffix);
    }
}

} // namespace
} // namespace quillmark
