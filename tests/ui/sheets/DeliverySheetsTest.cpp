// The export and share sheets on the real model: their rules by table, the
// export sheet's steps on coming on screen, its footer, the hand-over to the
// share sheet, the folder card's drops and typed name, and a real share
// served on loopback.

#include <optional>
#include <string>
#include <vector>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/folders/FolderActions.h"
#include "app/share/ShareController.h"
#include "model/QuillmarkProject.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/KeyPresses.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioSheetHeading.h"
#include "ui/kit/StudioSwitch.h"
#include "ui/kit/StudioText.h"
#include "ui/player/ClipLibraryExportButtons.h"
#include "ui/sheets/DeliverySheetRules.h"
#include "ui/sheets/DeliverySheetsFixture.h"
#include "ui/sheets/ExportFolderCard.h"
#include "ui/sheets/ExportSheet.h"
#include "ui/sheets/SelectableText.h"
#include "ui/sheets/SharePackControls.h"
#include "ui/sheets/ShareSheet.h"
#include "ui/sheets/SheetLabels.h"
#include "ui/shell/ContentViewSheets.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// The table shows the height held between 500 and 600. 900 and 2000 both give 600, and with no
// screen known the height is 600 as well.
TEST(DeliverySheetRulesTest, ExportSheetHeightFollowsTheScreen) {
    for (const auto& [screen, height] : std::vector<std::pair<std::optional<int>, int>>{
             {600, 500}, {700, 520}, {900, 600}, {2000, 600}, {std::nullopt, 600}})
        EXPECT_EQ(exportSheetHeight(screen), height) << screen.value_or(-1);
}

// Each row is checked against the whole look. A kept still changes the summary and the button
// title, a wedding preset changes the note, an exporting phase turns the button off, and the last
// flag depends on the source size.
TEST(DeliverySheetRulesTest, ExportSheetTextsFollowTheSelectedProject) {
    const std::string everything =
        "Nothing is keep-checked. This writes every still, clip, and social version.";
    const std::string kept = "Keep-checked stills, clips, and social versions, rendered from the master.";
    const std::string artistNote =
        "Square, story, and 11\u00d717 one-sheets from the hero stills, with artist name.";
    const std::string weddingNote =
        "Save the date, thank-you story, and 11\u00d717 from the hero stills, with the couple\u2019s names.";

    QuillmarkProject keptStill;
    // emplace_back returns the new frame, so this adds one kept still.
    keptStill.frames.emplace_back().isSelected = true;
    QuillmarkProject wedding;
    wedding.preset = PackPreset::wedding;
    // A project with only its source size set, to probe the size flag.
    const auto sized = [](std::int64_t width, std::int64_t height) {
        QuillmarkProject project;
        project.sourceWidth = width;
        project.sourceHeight = height;
        return project;
    };
    QuillmarkProject exporting;
    exporting.phase = JobPhase::exporting;
    const QuillmarkProject hd = sized(1920, 1080);
    const QuillmarkProject small = sized(1280, 720);
    // Portrait 1080 × 1920 sets the flag just like 1920 × 1080, so orientation does not matter.
    // 1919 × 1080 is one pixel short and clears it.
    const QuillmarkProject portrait = sized(1080, 1920);
    const QuillmarkProject almost = sized(1919, 1080);

    const struct {
        const char* name;
        const QuillmarkProject* project;
        ExportSheetLook look;
    } cases[] = {
        {"no project", nullptr, {everything, "Export the library", true, artistNote, false}},
        {"one kept still", &keptStill, {kept, "Export kept set", true, artistNote, false}},
        {"wedding", &wedding, {everything, "Export the library", true, weddingNote, false}},
        {"1920 x 1080", &hd, {everything, "Export the library", true, artistNote, true}},
        {"1280 x 720", &small, {everything, "Export the library", true, artistNote, false}},
        {"1080 x 1920", &portrait, {everything, "Export the library", true, artistNote, true}},
        {"1919 x 1080", &almost, {everything, "Export the library", true, artistNote, false}},
        {"exporting", &exporting, {everything, "Export the library", false, artistNote, false}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(exportSheetLook(row.project), row.look) << row.name;
}

// Going by the table, a preview link alone turns on the first and third buttons, and a pack alone
// turns on only the fourth. A Share folder beside the pack turns on all four, and a project with
// no pack adds nothing to a bare link.
TEST(DeliverySheetRulesTest, ShareButtonsNeedALinkAFolderOrAPack) {
    QuillmarkProject bare;
    QuillmarkProject packed;
    packed.lastExportFolderPath = "/packs/Nova";
    QuillmarkProject shared = packed;
    shared.lastShareFolderPath = "/packs/Nova/Share";
    const struct {
        const char* name;
        bool previewLink;
        const QuillmarkProject* project;
        ShareSheetButtons buttons;
    } cases[] = {
        {"nothing", false, nullptr, {false, false, false, false}},
        {"a link from an earlier share, no project", true, nullptr, {true, false, true, false}},
        {"no pack", false, &bare, {false, false, false, false}},
        {"no pack, an earlier link", true, &bare, {true, false, true, false}},
        {"a pack", false, &packed, {false, false, false, true}},
        {"a Share folder", false, &shared, {true, true, true, true}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(shareSheetButtons(row.previewLink, row.project), row.buttons) << row.name;
}

// The sheet is shown the way the app shows it, by setting the sheet flag on the model and letting
// the presenter react.
class ExportSheetTest : public test::DeliverySheetsTest {
  protected:
    // Opens the export sheet through the window's presenter.
    ExportSheet* openExportSheet() {
        // The window is owned by the fixture, and TearDown resets it before the model.
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        window->show();
        // The presenter is parented to the window, so it is deleted with the window.
        presenter = new SheetPresenter(model(), window.get());
        SheetState sheets = model().sheets();
        sheets.isShowingExport = true;
        model().setSheets(sheets);
        test::runPendingEvents();
        // The cast gives null if the presenter is showing something else or nothing.
        return qobject_cast<ExportSheet*>(presenter->current());
    }

    SheetPresenter* presenter = nullptr;
};

TEST_F(ExportSheetTest, ComingOnScreenClearsTheStatusThenEnsuresTheFolderThenResetsTheName) {
    QuillmarkProject nova = test::namedProject("Nova: Lights");
    start({nova});
    ExportOptions options = model().exportOptions();
    // A name typed earlier and an old status are both expected to be gone once the sheet is up.
    options.packFolderName = "Typed earlier";
    model().setExportOptions(options);
    model().setStatus("An older report.");
    // The load gave the project the library's folder; this one has none yet.
    model().updateSelectedProject([](QuillmarkProject& project) { project.outputBookmark.reset(); });

    std::vector<std::string> steps;
    // Each connection records which model signal fired, in order.
    QObject::connect(&model(), &AppState::statusMessageChanged, [&] { steps.push_back("status"); });
    QObject::connect(&model(), &AppState::projectChanged, [&] { steps.push_back("folder"); });
    QObject::connect(&model(), &AppState::exportOptionsChanged, [&] { steps.push_back("name"); });
    ExportSheet* sheet = openExportSheet();
    ASSERT_NE(sheet, nullptr);

    // Later signals may also fire, so only the first three are compared with the required order.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 3),
              (std::vector<std::string>{"status", "folder", "name"}));
    EXPECT_EQ(model().statusMessage(), "");
    EXPECT_FALSE(sheet->statusLine()->isVisible());
    EXPECT_TRUE(model().selectedProject()->outputBookmark) << "the project was given the default folder";
    // The colon in "Nova: Lights" comes out as a hyphen in the default pack name.
    EXPECT_EQ(model().exportOptions().packFolderName, "Nova- Lights");
    EXPECT_EQ(sheet->folderCard()->packNameField()->text(), "Nova- Lights");
    EXPECT_EQ(sheet->folderCard()->folderName()->text(), "Quillmark Exports");
    EXPECT_EQ(sheet->width(), exportSheetWidth);
}

TEST_F(ExportSheetTest, ARefusalStaysInTheFooterAndTheSheetStaysOpen) {
    // A project with no video master makes the export refuse.
    start({test::namedProject("No Master")});
    ExportSheet* sheet = openExportSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->exportButton()->text(), "Export the library");
    ASSERT_TRUE(sheet->exportButton()->isEnabled());

    // The refusal is reported on the sheet and the sheet is kept, not closed.
    sheet->exportButton()->click();
    test::runPendingEvents();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(presenter->current(), sheet);
    EXPECT_TRUE(sheet->statusLine()->isVisible());
    EXPECT_EQ(sheet->statusLine()->text(), "Choose a video master before exporting.");
    EXPECT_EQ(sheet->statusLine()->role(), StudioRole::accent);

    // A project that is exporting keeps the button off; nothing else changes.
    model().updateSelectedProject([](QuillmarkProject& project) { project.phase = JobPhase::exporting; });
    EXPECT_FALSE(sheet->exportButton()->isEnabled());
    EXPECT_EQ(sheet->statusLine()->text(), "Choose a video master before exporting.");
}

TEST_F(ExportSheetTest, SharePackOpensTheShareSheetOnlyAfterThisOneHasGone) {
    start({test::namedProject("Nova")});
    ExportSheet* sheet = openExportSheet();
    ASSERT_NE(sheet, nullptr);
    QPointer<ExportSheet> alive(sheet);
    // While a sheet is up, a shade lies over the whole window behind it.
    const auto shades = [&] {
        // A shade is counted as a visible direct child of the window that covers the window's
        // whole rect.
        int count = 0;
        for (const QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            count += child->isVisible() && child->geometry() == window->rect();
        return count;
    };
    EXPECT_EQ(shades(), 1);
    EXPECT_TRUE(sheet->windowFlags().testFlag(Qt::FramelessWindowHint));

    // The shade goes with the sheet in the same turn as the click, before any events run.
    sheet->sharePackButton()->click();
    EXPECT_EQ(shades(), 0) << "lifted with the sheet";
    // This turn: the export sheet has ended and nothing else is wanted yet.
    EXPECT_EQ(presenter->current(), nullptr);
    EXPECT_FALSE(model().sheets().isShowingExport);
    EXPECT_FALSE(model().sheets().isShowingShare);
    // The share sheet is only asked for on a later turn, after the export sheet has ended.
    ASSERT_TRUE(test::runEventsUntil([&] { return presenter->currentKind() == WindowSheet::share; }));
    EXPECT_TRUE(model().sheets().isShowingShare);
    ASSERT_NE(qobject_cast<ShareSheet*>(presenter->current()), nullptr);
    EXPECT_FALSE(qobject_cast<ShareSheet*>(presenter->current())->shareButton()->isEnabled())
        << "no pack was exported yet";
    // Deferred deletions are flushed so the QPointer can show the export sheet object was
    // destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the export sheet is gone";
}

TEST_F(ExportSheetTest, EditsGoStraightIntoTheOptionsAndBothSheetsShowTheSameShareChoice) {
    start({test::namedProject("Nova")});
    ExportSheet* sheet = openExportSheet();
    ASSERT_NE(sheet, nullptr);
    const bool gif = model().exportOptions().includeGIF;
    sheet->optionSwitch(ExportSheet::Option::includeGIF)->click();
    EXPECT_EQ(model().exportOptions().includeGIF, !gif);
    // Emitting activated by hand acts as a user's choice in the picker, which is what writes the
    // option.
    sheet->stillFormatPicker()->activated(sheet->stillFormatPicker()->findText("PNG"));
    EXPECT_EQ(model().exportOptions().stillFormat, StillFormat::png);

    QComboBox* expiry = sheet->shareControls()->expiryPicker();
    EXPECT_EQ(expiry->currentText(), "Never");
    expiry->activated(expiry->findText("7 days"));
    // The expiry is stored in the share state, not the export options. That lets a separately
    // built share sheet show the same choice.
    EXPECT_EQ(model().share().state().shareOptions.expiry, ShareExpiry::days7);
    ShareSheet share(model());
    EXPECT_EQ(share.controls()->expiryPicker()->currentText(), "7 days");

    // The full-size block holds the clip library's own export buttons.
    ASSERT_NE(sheet->fullSizeButtons(), nullptr);
    EXPECT_EQ(sheet->fullSizeButtons()->exportVideosButton()->text(), "Export all videos");

    // Cancel keeps the edits.
    sheet->cancelButton()->click();
    // Cancel closes the sheet without undoing options already written.
    EXPECT_EQ(model().exportOptions().includeGIF, !gif);
}

TEST_F(ExportSheetTest, ThePathFollowsTheTypedNameAndAFocusedFieldIsNeverRewritten) {
    start({test::namedProject("Nova")});
    ExportSheet* sheet = openExportSheet();
    ASSERT_NE(sheet, nullptr);
    ExportFolderCard* card = sheet->folderCard();
    QLineEdit* field = card->packNameField();
    // The field has focus and all its text selected, so typing replaces the default name.
    field->setFocus();
    field->selectAll();
    // Trailing spaces are stored as typed, and the path preview below drops them.
    test::typeText(field, "Tour  ");
    EXPECT_EQ(model().exportOptions().packFolderName, "Tour  ") << "as typed, untrimmed";
    EXPECT_EQ(field->text(), "Tour  ");
    // The cursor sits at 6, the length of "Tour  ", so nothing moved it while the options were
    // written.
    EXPECT_EQ(field->cursorPosition(), 6);
    EXPECT_TRUE(card->pathPreview()->shownText().endsWith("/Quillmark Exports/Tour"))
        << card->pathPreview()->shownText().toStdString();
    // The preview writes the home folder as "~".
    EXPECT_TRUE(card->pathPreview()->shownText().startsWith("~/")) << "the home folder is written as ~";

    // An option edited elsewhere meanwhile leaves the typed text alone.
    ExportOptions options = model().exportOptions();
    options.includeGIF = !options.includeGIF;
    // An options change while the field has focus must not rewrite the field's text or move its
    // cursor.
    model().setExportOptions(options);
    EXPECT_EQ(field->text(), "Tour  ");
    EXPECT_EQ(field->cursorPosition(), 6);

    field->clear();
    // QLineEdit::clear emits textChanged but not textEdited, so the edit signal is raised by hand
    // with the empty text.
    field->textEdited({});
    EXPECT_TRUE(card->pathPreview()->shownText().endsWith("/Quillmark Exports/Nova"))
        << "an empty name falls back to the project title";
}

TEST_F(ExportSheetTest, AFolderDroppedOnTheCardIsTheFirstFolderOfTheDrop) {
    start({test::namedProject("Nova")});
    ExportSheet* sheet = openExportSheet();
    ASSERT_NE(sheet, nullptr);
    ExportFolderCard* card = sheet->folderCard();
    const fs::path file = temp.home() / "notes.txt";
    test::writeTextFile(file, "not a folder");
    const fs::path first = temp.home() / "First Client";
    const fs::path second = temp.home() / "Second Client";
    fs::create_directories(first);
    fs::create_directories(second);

    // Each drop is checked in stages. The enter must be accepted and mark the card targeted, the
    // status is cleared so the wait can see the new message, and the drop clears the target before
    // its report arrives on a later turn.
    const auto dropOnCard = [&](const std::vector<fs::path>& files) {
        const auto data = filesData(files);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_TRUE(card->isDropTargeted());
        model().setStatus("");
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &dropped);
        EXPECT_FALSE(card->isDropTargeted());
        EXPECT_TRUE(test::runEventsUntil([&] { return !model().statusMessage().empty(); }));
    };

    // A drop holding only a file sets no folder and reports a refusal.
    dropOnCard({file});
    EXPECT_EQ(sheet->statusLine()->text(), "Drop a folder for export.");
    // The file is skipped and the first folder in the drop is used.
    dropOnCard({file, second});
    EXPECT_EQ(model().statusMessage(), "Export folder set to Second Client.");
    EXPECT_EQ(card->folderName()->text(), "Second Client");
    // With two folders, the first in the drop wins.
    dropOnCard({first, second});
    EXPECT_EQ(model().statusMessage(), "Export folder set to First Client.");
    EXPECT_EQ(model().folders().exportFolderURL(), first);
    EXPECT_TRUE(card->pathPreview()->shownText().endsWith("First Client/Nova"));

    // A hovering drag tints the card with the accent; leaving puts it back.
    const QPoint inside(card->width() - 6, card->height() - 6);
    EXPECT_EQ(card->grab().toImage().pixelColor(inside).rgb(), StudioPalette::card().rgb());
    const auto data = filesData({first});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(card, &enter);
    const QColor tinted = card->grab().toImage().pixelColor(inside);
    EXPECT_NE(tinted.rgb(), StudioPalette::card().rgb());
    // The tint is checked as warmer than the canvas, by comparing red minus blue, since an accent
    // blend raises that difference.
    EXPECT_GT(tinted.red() - tinted.blue(), StudioPalette::canvas().red() - StudioPalette::canvas().blue())
        << "warmer: the accent lies over it";
    QDragLeaveEvent leave;
    QApplication::sendEvent(card, &leave);
    EXPECT_FALSE(card->isDropTargeted());
    EXPECT_EQ(card->grab().toImage().pixelColor(inside).rgb(), StudioPalette::card().rgb());

    // Plain text carries no files: the card stays as it is.
    QMimeData words;
    words.setText("a folder name");
    QDragEnterEvent wordsEnter(QPoint(10, 10), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(card, &wordsEnter);
    EXPECT_FALSE(card->isDropTargeted());
}

class ShareSheetTest : public test::DeliverySheetsTest {};

TEST_F(ShareSheetTest, ARealShareServesOnLoopbackShowsItsPortAndCopiesItsLink) {
    // The pack holds two proof stills, as an export would leave it. The project points its last
    // export at it.
    const fs::path pack = makePack("Nova Pack");
    QuillmarkProject nova = test::namedProject("Nova");
    nova.lastExportFolderPath = pack.string();
    start({nova});
    ShareSheet sheet(model());
    sheet.show();
    test::runPendingEvents();
    EXPECT_EQ(sheet.size(), QSize(shareSheetWidth, shareSheetHeight));
    // Before any share the command shows port 8765; after sharing it shows the port actually
    // served.
    EXPECT_EQ(sheet.controls()->tunnelCommand()->shownText(),
              "cloudflared tunnel --url http://127.0.0.1:8765 --http-host-header 127.0.0.1:8765");
    EXPECT_FALSE(sheet.copyLinkButton()->isEnabled());
    EXPECT_FALSE(sheet.revealButton()->isEnabled());
    EXPECT_FALSE(sheet.previewButton()->isEnabled());
    ASSERT_TRUE(sheet.shareButton()->isEnabled());

    QLineEdit* passcode = sheet.controls()->passcodeField();
    passcode->setFocus();
    // The passcode is typed into a focused field, and each edit goes into the share options.
    test::typeText(passcode, "Open5esame");
    EXPECT_EQ(model().share().state().shareOptions.passcode, "Open5esame");
    sheet.shareButton()->click();
    // The sealing runs on a worker: the window's loop is free meanwhile.
    EXPECT_TRUE(model().share().isSharing());
    ASSERT_TRUE(test::runEventsUntil([&] { return !model().share().isSharing(); }));

    // The port is the one the preview server bound, taken from the two loopback ports the fixture
    // chose.
    const std::uint16_t port = model().share().state().sharePreviewPort;
    ASSERT_NE(port, 0);
    const std::string link = fmt::format("http://127.0.0.1:{}/", port);
    // The model asked the desktop to open exactly one link, the loopback address with the bound
    // port.
    EXPECT_EQ(opened, std::vector<std::string>{link});
    EXPECT_EQ(
        sheet.controls()->tunnelCommand()->shownText().toStdString(),
        fmt::format("cloudflared tunnel --url http://127.0.0.1:{0} --http-host-header 127.0.0.1:{0}", port));
    EXPECT_EQ(passcode->text(), "Open5esame");
    EXPECT_TRUE(sheet.copyLinkButton()->isEnabled());
    EXPECT_TRUE(sheet.revealButton()->isEnabled());
    EXPECT_TRUE(sheet.previewButton()->isEnabled());
    EXPECT_TRUE(sheet.isVisible()) << "sharing keeps the sheet open";

    sheet.copyLinkButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), link);
    sheet.revealButton()->click();
    ASSERT_EQ(revealer.windows.size(), 1u);
    // Reveal opens one window on the Share folder written inside the pack.
    EXPECT_EQ(revealer.windows[0], std::vector<fs::path>{pack / "Share"});
    // The preview server is stopped before teardown so its port is released.
    model().share().stopSharePreview();
}

TEST_F(ShareSheetTest, TheNotesSayWhatTheGateKeeps) {
    start({test::namedProject("Nova")});
    ShareSheet sheet(model());
    QStringList texts;
    // Collects every text on the sheet to check the notes word for word.
    for (const StudioText* text : sheet.findChildren<StudioText*>())
        texts << text->text();
    EXPECT_TRUE(texts.contains(QString::fromUtf8(
        "Optional. Letters and numbers only. The gallery is sealed with the code; the code itself is never "
        "stored.")));
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Writes a Share folder next to the last pack. Masters stay on this "
                                      "computer. Preview locally, then drop the folder on a host or "
                                      "tunnel it.")));
    // No note on the sheet may mention "hash" or "Mac".
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains("hash") || text.contains("Mac")) << text.toStdString();
}

} // namespace
} // namespace quillmark
