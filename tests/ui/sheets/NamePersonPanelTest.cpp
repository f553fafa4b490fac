// The naming panel over a real picture of two people: a click picks a face,
// a drag draws a box, Save hands over the name and a print, Escape and the
// close button cancel, and the naming flow ends in the status line.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

#include "../kit/AppearanceRestoringTest.h"
#include "../kit/KitInput.h"
#include "app/AppState.h"
#include "app/pack/PackJobController.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/RealFaces.h"
#include "support/EventLoop.h"
#include "support/FakeFileDialogs.h"
#include "support/RecordingRevealer.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/sheets/NamePersonCanvas.h"
#include "ui/sheets/NamePersonPanel.h"
#include "ui/sheets/NamingCanvasGeometry.h"
#include "ui/shell/QuillmarkAppServices.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Writes each shot to ./shots, and also to QM_SHOT_DIR when that is set and not empty. Folders are
// created first, and every save must succeed.
void saveShot(const QImage& picture, const std::string& name) {
    std::vector<fs::path> folders{fs::current_path() / "shots"};
    if (const char* extra = std::getenv("QM_SHOT_DIR"); extra && *extra)
        folders.emplace_back(extra);
    for (const auto& folder : folders) {
        fs::create_directories(folder);
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string())));
    }
}

// Two real photographs side by side on black, doubled in size, so the
// naming picture comes from a grab larger than it shows.
std::optional<QImage> twoPeople() {
    const auto left = test::realFace("smiling-man");
    const auto right = test::realFace("webcam-woman");
    // Either photograph missing gives no picture, and SetUp then skips the test.
    if (!left || !right)
        return std::nullopt;
    // The height is the taller of the two, so the shorter photograph leaves a black strip below
    // it.
    QImage both(left->width() + right->width(), std::max(left->height(), right->height()),
                QImage::Format_RGB32);
    both.fill(Qt::black);
    QPainter painter(&both);
    painter.drawImage(0, 0, *left);
    painter.drawImage(left->width(), 0, *right);
    painter.end();
    return both.scaled(both.size() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A canvas point at a fraction of the picture (bottom-left origin).
QPoint at(const NamePersonCanvas& canvas, double x, double y) {
    const QRectF picture = canvas.pictureRect();
    // The y fraction is flipped: 0 lands on the picture's bottom edge, 1 on its top.
    return QPointF(picture.left() + x * picture.width(), picture.top() + (1 - y) * picture.height())
        .toPoint();
}

QPoint centreOf(const NamePersonCanvas& canvas, const LocalMediaTagger::DetectedFace& face) {
    const auto& box = face.boundingBox;
    // Clicks the middle of the face's bounding box, given in picture fractions.
    return at(canvas, box.x + box.width / 2, box.y + box.height / 2);
}

// Press, one move and release. The move carries no button of its own but holds the left button, as
// a real drag does.
void drag(QWidget& canvas, QPoint from, QPoint to) {
    test::pressAt(canvas, from);
    QMouseEvent move(QEvent::MouseMove, to, canvas.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&canvas, &move);
    test::releaseAt(canvas, to);
}

// Every test needs the landmark model and both photographs, and exactly two faces detected in the
// combined picture.
class NamePersonPanelTest : public test::AppearanceRestoringTest {
  protected:
    void SetUp() override {
        if (!vision::landmarkModelAvailable())
            GTEST_SKIP() << "the landmark model of libdlib-data is not installed";
        const auto grabbed = twoPeople();
        if (!grabbed)
            GTEST_SKIP() << test::realFacesMissing;
        grabbedWidth = grabbed->width();
        // namingPicture scales the grab down, so the tests check a picture smaller than what was
        // grabbed.
        picture = namingPicture(*grabbed);
        ASSERT_EQ(picture.faces.size(), 2u);
    }

    // The panel shown, as a sheet is in the tests.
    NamePersonPanel& openPanel(const std::string& name = "") {
        // emplace destroys any earlier panel, so each call starts from a fresh one.
        panel.emplace(picture, name);
        panel->open();
        // The picture is scaled to the canvas off the main thread.
        EXPECT_TRUE(
            test::runEventsUntil([&] { return panel->canvas()->showsPicture(); }, std::chrono::seconds(10)));
        return *panel;
    }

    int grabbedWidth = 0;
    NamingPicture picture;
    std::optional<NamePersonPanel> panel;
};

TEST_F(NamePersonPanelTest, ClickingAFaceAndSavingHandsOverItsPrint) {
    // A grab wider than 1600 with a naming picture whose long side is 1600 shows the picture was
    // scaled down.
    EXPECT_GT(grabbedWidth, 1600);
    EXPECT_EQ(std::max(picture.image.width(), picture.image.height()), 1600);

    NamePersonPanel& sheet = openPanel();
    NamePersonCanvas& canvas = *sheet.canvas();
    EXPECT_EQ(sheet.windowTitle(), "Name this person");
    EXPECT_EQ(sheet.size(), QSize(760, 700));
    EXPECT_EQ(canvas.accessibleName(), naming::instruction(true));
    EXPECT_FALSE(sheet.saveButton()->isEnabled());

    // A 5-pt wobble is still a click on the right-hand face.
    const QPoint face = centreOf(canvas, picture.faces[1]);
    // A move of (3, 4) is 5 points. That is within the click limit, so it picks the face instead
    // of drawing a box.
    drag(canvas, face, face + QPoint(3, 4));
    EXPECT_EQ(canvas.selectedFace(), 1);
    EXPECT_FALSE(canvas.drawn());
    // Picking a face moves focus to the name field, but Save stays off while the name is empty.
    EXPECT_TRUE(sheet.nameField()->hasFocus());
    EXPECT_FALSE(sheet.saveButton()->isEnabled());

    // Spaces are no name: Return does nothing.
    sheet.nameField()->setText("   ");
    test::pressKey(*sheet.nameField(), Qt::Key_Return);
    EXPECT_TRUE(sheet.isVisible());

    // The name is trimmed of spaces and the newline before it is handed over.
    sheet.nameField()->setText("  Ana Maria\n");
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    test::clickCentre(*sheet.saveButton());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    ASSERT_TRUE(sheet.choice());
    EXPECT_EQ(sheet.choice()->name, "Ana Maria");
    // With a picked face, the print is the detected face's own, not a new one.
    EXPECT_EQ(sheet.choice()->printData, picture.faces[1].printData);
}

TEST_F(NamePersonPanelTest, ADrawnBoxSavesThePrintOfItsCrop) {
    NamePersonPanel& sheet = openPanel("Ana");
    NamePersonCanvas& canvas = *sheet.canvas();

    test::clickAt(canvas, centreOf(canvas, picture.faces[0]));
    ASSERT_EQ(canvas.selectedFace(), 0);

    // A drag that starts beside the letterboxed picture changes nothing.
    const QRectF placed = canvas.pictureRect();
    // The picture must sit more than 10 px from the left, so a press at x = 3 lands beside it.
    ASSERT_GT(placed.left(), 10);
    drag(canvas, QPoint(3, canvas.height() / 2), centreOf(canvas, picture.faces[0]));
    EXPECT_EQ(canvas.selectedFace(), 0);
    // A box 2 % wide is ignored: the face stays picked.
    const auto& face = picture.faces[0].boundingBox;
    // The box is only 0.02 wide, too narrow to count, so the earlier pick survives.
    drag(canvas, at(canvas, face.x, face.y), at(canvas, face.x + 0.02, face.maxY()));
    EXPECT_EQ(canvas.selectedFace(), 0);

    // A box drawn over the left face clears the pick.
    drag(canvas, at(canvas, face.x, face.maxY()), at(canvas, face.maxX(), face.y));
    EXPECT_FALSE(canvas.selectedFace());
    ASSERT_TRUE(canvas.drawn());
    // The 0.005 slack allows for rounding fractions to whole canvas points.
    EXPECT_NEAR(canvas.drawn()->width, face.width, 0.005);
    EXPECT_TRUE(sheet.nameField()->hasFocus());

    // Return in the field saves once the print of the crop arrives.
    test::pressKey(*sheet.nameField(), Qt::Key_Return);
    // Return only asks to save. The drawn box still needs its print computed, so the panel closes
    // itself later; the wait allows up to 30 s.
    EXPECT_FALSE(sheet.saveButton()->isEnabled()) << "Save waits for the print";
    ASSERT_TRUE(test::runEventsUntil([&] { return !sheet.isVisible(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(sheet.choice());
    EXPECT_EQ(sheet.choice()->name, "Ana");
    EXPECT_FALSE(sheet.choice()->printData.empty());
    // The crop's print must match the left face and not the right one, so it was taken from the
    // drawn region.
    EXPECT_TRUE(LocalMediaTagger::isSamePerson(sheet.choice()->printData, picture.faces[0].printData));
    EXPECT_FALSE(LocalMediaTagger::isSamePerson(sheet.choice()->printData, picture.faces[1].printData));
}

TEST_F(NamePersonPanelTest, EscapeAndTheCloseButtonCancel) {
    // Each pass reopens a fresh panel, so the two ways of cancelling don't affect each other.
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "close button" : "Escape");
        NamePersonPanel& sheet = openPanel("Ana");
        test::clickAt(*sheet.canvas(), centreOf(*sheet.canvas(), picture.faces[0]));
        // A name plus a picked face is enough to enable Save, so the cancel happens with something
        // savable.
        ASSERT_TRUE(sheet.saveButton()->isEnabled());
        if (byClose)
            sheet.close();
        else
            test::pressKey(*sheet.nameField(), Qt::Key_Escape);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), QDialog::Rejected);
        EXPECT_FALSE(sheet.choice());
        // A later Save does not reopen the ending.
        sheet.save();
        EXPECT_FALSE(sheet.choice());
    }
}

TEST_F(NamePersonPanelTest, WithoutFacesOnlyADrawnBoxCanBeNamed) {
    // The faces are removed before the panel opens, so the canvas starts with nothing to pick.
    picture.faces.clear();
    NamePersonPanel& sheet = openPanel("Ana");
    NamePersonCanvas& canvas = *sheet.canvas();
    EXPECT_EQ(canvas.accessibleName(), "Drag a box around the person you mean.");
    // With no faces a click selects nothing, and Save stays off despite the name.
    test::clickAt(canvas, at(canvas, 0.3, 0.7));
    EXPECT_FALSE(canvas.selectedFace());
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    // A real drag makes a box, and that alone with the name enables Save.
    drag(canvas, at(canvas, 0.1, 0.9), at(canvas, 0.4, 0.5));
    EXPECT_TRUE(canvas.drawn());
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
}

TEST_F(NamePersonPanelTest, NamingFromTheFlowLabelsTheStill) {
    const fs::path stillPath = temp.home() / "two-people.png";
    // The flow reads the still from disk, so the same two-person picture is written where the
    // frame's thumbnail path points.
    ASSERT_TRUE(twoPeople()->save(QString::fromStdString(stillPath.string())));
    QuillmarkProject project = test::namedProject("First");
    CandidateFrame still;
    still.id = Uuid::random();
    still.timestamp = 4;
    still.thumbnailPath = stillPath.string();
    project.frames = {still};
    PersistedState stored;
    stored.projects = {project};
    test::writeLibrary(stored);

    test::FakeFileDialogs dialogs;
    RecordingRevealer revealer;
    AppServices services = desktopAppServices(dialogs, revealer, nullptr);
    AppState& model = harness.startLoaded(services);

    // The user, once the panel is up: picks the left face, types, saves.
    bool shown = false;
    // Polls every 10 ms until the modal naming panel is visible, then acts as the user. It is a
    // std::function so it can requeue itself by name.
    std::function<void()> actOnPanel = [&] {
        auto* open = qobject_cast<NamePersonPanel*>(QApplication::activeModalWidget());
        if (open == nullptr || !open->isVisible()) {
            QTimer::singleShot(10, actOnPanel);
            return;
        }
        shown = true;
        EXPECT_EQ(open->windowModality(), Qt::ApplicationModal);
        // The name given to findFaces arrives prefilled in the field.
        EXPECT_EQ(open->nameField()->text(), "Suggested");
        test::clickAt(*open->canvas(), centreOf(*open->canvas(), picture.faces[0]));
        open->nameField()->setText(" Bo ");
        test::clickCentre(*open->saveButton());
    };
    // Queued before findFaces, so polling starts as soon as events are processed after the flow
    // begins.
    QTimer::singleShot(0, actOnPanel);
    model.packJob().findFaces(still.id, "Suggested");
    // isNamingPerson clearing marks the end of the whole naming flow, not just the panel closing.
    ASSERT_TRUE(test::runEventsUntil([&] { return !model.packJob().state().isNamingPerson; },
                                     std::chrono::seconds(30)));
    EXPECT_TRUE(shown);
    // The trimmed name " Bo " reaches the status line as "Bo".
    EXPECT_EQ(model.statusMessage(), "Labeled Bo on matching stills.");
    const QuillmarkProject& labelled = *model.project(project.id);
    ASSERT_EQ(labelled.people.size(), 1u);
    EXPECT_EQ(labelled.people[0].name, "Bo");
    // The still is tagged with exactly the id of the one person just created.
    EXPECT_EQ(labelled.frames[0].personIDs, std::vector<Uuid>{labelled.people[0].id});
}

TEST_F(NamePersonPanelTest, LooksInBothAppearances) {
    AppServices services;
    // The appearance hook restyles the application, so the grabbed panel shows real palette
    // colours.
    services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
    AppState& model = harness.startLoaded(services);
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model.setAppearance(appearance);
        // Pending events run so the appearance change lands before the panel is built.
        test::runPendingEvents();
        const std::string suffix = appearance == QuillmarkAppearance::dark ? "-dark.png" : "-light.png";
        SCOPED_TRACE(suffix);
        NamePersonPanel& sheet = openPanel("Ana");
        test::clickAt(*sheet.canvas(), centreOf(*sheet.canvas(), picture.faces[1]));
        const QImage shot = sheet.grab().toImage();
        saveShot(shot, "naming-panel" + suffix);
        // The pixel at (3, 3) of the sheet must be the studio canvas colour in each appearance.
        EXPECT_EQ(shot.pixelColor(3, 3).rgb(), StudioPalette::canvas().rgb());
        // The band beside the letterboxed picture shows the picture well.
        const QPoint band = sheet.canvas()->mapTo(&sheet, QPoint(4, sheet.canvas()->height() / 2));
        EXPECT_EQ(shot.pixelColor(band).rgb(), StudioPalette::pictureBackground().rgb());
        // Destroys this appearance's panel before the next pass opens another.
        panel.reset();
    }
}

} // namespace
} // namespace quillmark
