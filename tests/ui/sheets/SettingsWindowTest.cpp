// The settings window on the real model: sections and the jump to the key,
// what reaches the library file and when, the cards' bindings, the copied
// diagnostics, and light and dark shots.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "../kit/AppearanceRestoringTest.h"
#include "app/AppState.h"
#include "log/StudioLog.h"
#include "model/Preferences.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/FakeSecretBackend.h"
#include "support/KeyPresses.h"
#include "ui/kit/AppearanceToggle.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/ExportSettingsCard.h"
#include "ui/sheets/OpenAIKeySettingsRow.h"
#include "ui/sheets/RescueSettingsCard.h"
#include "ui/sheets/SettingsWindow.h"
#include "ui/sheets/SheetLabels.h"
#include "ui/sheets/StudioSettingsCards.h"
#include "ui/sheets/SupportSettingsCards.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Each test gets a settings window bound to a model that the harness starts already loaded. The
// OpenAI key lives in the fake secret backend `keys`, and every URL the model asks to open is
// recorded in `opened` instead of being launched.
class SettingsWindowTest : public test::AppearanceRestoringTest {
  protected:
    void SetUp() override {
        // The appearance engine is wired to applyStudioAppearance, so a change of the model's
        // appearance really recolours the widgets the look test grabs.
        AppServices services;
        services.seams.secretStore = &keys;
        services.seams.openURL = [this](const std::string& url) { opened.push_back(url); };
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        model = &harness.startLoaded(services);
        // The window is built only after the load, so its cards bind to the loaded library and
        // studio rather than to an empty model.
        window = std::make_unique<SettingsWindow>(*model);
    }
    // The window goes first because it holds a reference to *model; the harness's model is reset
    // last, after the base class has finished its own teardown.
    void TearDown() override {
        window.reset();
        test::AppearanceRestoringTest::TearDown();
        harness.model.reset();
    }
    // Showing the window and draining the queue lets the layout and any pending bindings settle
    // before a test reads geometry or selection.
    void showWindow() {
        window->show();
        test::runPendingEvents();
    }
    // Copies the whole sheet state, lets the caller change it, and writes it back in one call. It
    // then drains events so the window can react, for example to revealOpenAIKey.
    void setSheets(const std::function<void(SheetState&)>& change) {
        SheetState sheets = model->sheets();
        change(sheets);
        model->setSheets(sheets);
        test::runPendingEvents();
    }
    // flushWrites makes the writes the model has already queued reach the file before it is read.
    // A debounced project edit is still missing after this, as the keystroke test shows.
    PersistedState saved() {
        test::AppStateTestAccess::flushWrites(*model);
        return test::readLibrary();
    }
    // The card column's scroll offset in pixels, compared with a card's y to check that a section
    // jump put that card at the top.
    int scrollTop() const { return window->cardColumn()->verticalScrollBar()->value(); }

    test::FakeSecretBackend keys;
    std::vector<std::string> opened;
    AppState* model = nullptr;
    std::unique_ptr<SettingsWindow> window;
};

TEST_F(SettingsWindowTest, SectionsScrollTheirCardsAndTheKeyRequestSelectsRescue) {
    showWindow();
    EXPECT_EQ(window->selected(), SettingsSection::appearance);
    // The social card has no detail text while the studio card does, so detailText() can return
    // null.
    EXPECT_EQ(window->card(SettingsSection::social)->detailText(), nullptr);
    EXPECT_NE(window->card(SettingsSection::studio)->detailText(), nullptr);

    // Clicking a sidebar row selects its section and scrolls the column so that card's top edge is
    // at the top.
    window->sidebarRow(SettingsSection::exportDefaults)->click();
    EXPECT_EQ(window->selected(), SettingsSection::exportDefaults);
    EXPECT_EQ(scrollTop(), window->card(SettingsSection::exportDefaults)->y());
    // Scrolling by hand moves the view but leaves the highlighted section as it was.
    window->cardColumn()->verticalScrollBar()->setValue(0);
    EXPECT_EQ(window->selected(), SettingsSection::exportDefaults) << "scrolling by hand keeps the highlight";

    // Runs twice to show that the reveal request is consumed: the flag is cleared each time, so
    // setting it again triggers a second jump.
    for (int round = 0; round < 2; ++round) {
        window->selectSection(SettingsSection::appearance);
        setSheets([](SheetState& sheets) { sheets.revealOpenAIKey = true; });
        EXPECT_EQ(window->selected(), SettingsSection::rescue);
        EXPECT_FALSE(model->sheets().revealOpenAIKey);
        const QScrollBar* bar = window->cardColumn()->verticalScrollBar();
        // The bar cannot scroll past its maximum, so the expectation is clamped. If the rescue
        // card sits at y 1400 and the maximum is 1100, the column rests at 1100.
        EXPECT_EQ(bar->value(), std::min(bar->maximum(), window->card(SettingsSection::rescue)->y()));
    }

    // A request made while the window is closed is taken up when it opens.
    window->close();
    // While the window is closed the request neither moves the selection nor is cleared; both
    // happen on the next show.
    window->selectSection(SettingsSection::studio);
    setSheets([](SheetState& sheets) { sheets.revealOpenAIKey = true; });
    EXPECT_EQ(window->selected(), SettingsSection::studio);
    showWindow();
    EXPECT_EQ(window->selected(), SettingsSection::rescue);
    EXPECT_FALSE(model->sheets().revealOpenAIKey);
}

TEST_F(SettingsWindowTest, DefaultNamesSaveOnEveryKeystrokeTheProjectsOnceAndHidingSaves) {
    // A selected project is needed, otherwise the export card hides its per-project block.
    model->addEmptyProject();
    showWindow();
    ExportSettingsCard* card = window->exportCard();
    ASSERT_TRUE(card->projectBlock()->isVisible());

    SheetTextField* stills = card->defaultFolderField(PackFolder::stills);
    // The field is cleared first, so after each keystroke the file must hold exactly the prefix
    // typed so far.
    stills->clear();
    stills->setFocus();
    const QString name = QStringLiteral("TenLetters");
    for (int typed = 1; typed <= name.size(); ++typed) {
        test::typeText(stills, name.mid(typed - 1, 1));
        // The library default is saved on every keystroke: after the third letter the file's
        // stills folder reads "Ten".
        EXPECT_EQ(saved().library.stillsFolder, name.left(typed).toStdString()) << "keystroke " << typed;
    }

    SheetTextField* project = card->projectFolderField(PackFolder::stills);
    // An empty project field shows the library default as its placeholder.
    EXPECT_EQ(project->placeholderText(), name);
    test::typeText(project, name);
    EXPECT_EQ(model->selectedProject()->stillsFolder, name.toStdString());
    // The project edit reaches the model at once, but its save is debounced, so the file still has
    // the empty folder.
    EXPECT_EQ(saved().projects.front().stillsFolder, "") << "nothing saved while typing";
    // The test waits until the debounced save is sleeping; runDebouncedSave then performs that
    // save without waiting out the delay.
    ASSERT_TRUE(harness.waitForSaveSleeper());
    harness.runDebouncedSave();
    EXPECT_EQ(saved().projects.front().stillsFolder, name.toStdString());

    // A studio name and a typed key: the name reaches the file when the
    // window hides, the key is forgotten.
    test::typeText(window->studioCard()->nameField(), " Two");
    EXPECT_EQ(model->studio().name, "My Studio Two");
    // The studio name is held in the model only; it reaches the file when the window closes.
    EXPECT_EQ(saved().studio.name, "My Studio");
    test::typeText(window->rescueCard()->keyRow()->keyField(), "sk-half-typed-key");
    window->close();
    EXPECT_EQ(saved().studio.name, "My Studio Two");
    // A key typed but never saved is dropped from the field when the window hides.
    EXPECT_EQ(window->rescueCard()->keyRow()->keyField()->text(), "");
}

TEST_F(SettingsWindowTest, CardsBindTheModel) {
    showWindow();
    // Appearance.
    const QuillmarkAppearance before = model->appearance();
    // The argument is chosen from the starting appearance so that the call changes it whichever
    // appearance the test began with; the toggle's width stays fixed at 160.
    window->appearanceCard()->toggle()->setOn(before == QuillmarkAppearance::dark);
    EXPECT_NE(model->appearance(), before);
    EXPECT_EQ(window->appearanceCard()->toggle()->width(), 160);

    // Logo: shown only when present, Clear saves at once.
    StudioCard* studio = window->studioCard();
    EXPECT_EQ(studio->logoStatus()->text(), "No studio logo");
    EXPECT_FALSE(studio->clearLogoButton()->isVisible());
    StudioProfile profile = model->studio();
    // Any non-empty bookmark bytes count as a logo being present; the bytes are never read here.
    profile.logoBookmark = std::vector<std::uint8_t>{1, 2};
    model->setStudio(profile);
    EXPECT_EQ(studio->logoStatus()->text(), "Logo ready");
    ASSERT_TRUE(studio->clearLogoButton()->isVisible());
    studio->clearLogoButton()->click();
    EXPECT_FALSE(model->studio().logoBookmark.has_value());
    // Clear saves at once: the bookmark is gone from the file without closing the window.
    EXPECT_FALSE(saved().studio.logoBookmark.has_value());

    // Export: no project block without a project; the format picker.
    ExportSettingsCard* exports = window->exportCard();
    EXPECT_FALSE(exports->projectBlock()->isVisible());
    EXPECT_EQ(exports->exportFolderText()->text(), "Quillmark Exports");
    EXPECT_TRUE(exports->appCacheText()->text().startsWith("~/"))
        << exports->appCacheText()->text().toStdString();
    // The reset-to-default button for the app cache is hidden while the cache is at its default
    // location.
    EXPECT_FALSE(exports->appCacheDefaultButton()->isVisible());
    exports->stillFormatPicker()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the test emits it by hand; the card reacts to
    // activation, and index 1 is PNG.
    emit exports->stillFormatPicker()->activated(1);
    EXPECT_EQ(model->exportOptions().stillFormat, StillFormat::png);

    // Rescue model lines.
    RescueSettingsCard* rescue = window->rescueCard();
    EXPECT_EQ(rescue->modelName()->text(), "No model file");
    EXPECT_FALSE(rescue->channelNote()->isVisible());
    LibraryLocations library = model->library();
    library.creativeModelDisplayName = "SeedVR2-3B-mlx";
    library.creativeModelBookmark = std::vector<std::uint8_t>{3};
    // A display name together with a bookmark makes the card show the name, the Clear button and
    // the channel note.
    model->setLibrary(library);
    EXPECT_EQ(rescue->modelName()->text(), "SeedVR2-3B-mlx");
    EXPECT_TRUE(rescue->clearModelButton()->isVisible());
    EXPECT_EQ(rescue->channelNote()->text(),
              "Quillmark will use SeedVR2-3B-mlx with mflux-upscale-seedvr2. The face can still change.");

    // Links go through the model.
    window->privacyCard()->privacyLink()->click();
    window->privacyCard()->termsLink()->click();
    window->supportCard()->supportLink()->click();
    // Each link click goes through the openURL seam, recorded once per click in click order.
    EXPECT_EQ(opened, (std::vector<std::string>{QuillmarkLinks::privacyURL(), QuillmarkLinks::termsURL(),
                                                QuillmarkLinks::supportURL()}));
}

TEST_F(SettingsWindowTest, CopiedDiagnosticsShowTheKeyMaskedAndRedactAKeyInTheLog) {
    const std::string key = "sk-proj-Zz81NqYw4Lc0Vb7T";
    // The stored key is read back asynchronously when diagnostics are copied; the log line carries
    // a different key-like string that must be redacted.
    keys.put(key);
    StudioLog::appendToFile("upload failed with key sk-live-Ab12Cd34Ef56Gh78 in the header");
    showWindow();
    SupportCard* support = window->supportCard();
    EXPECT_EQ(support->copyButton()->text(), "Copy diagnostics");
    // The clipboard is preset so the immediate clearing on click can be observed.
    QApplication::clipboard()->setText("old");
    std::vector<int> copied;
    // diagnosticsCopied marks the moment the clipboard was filled, after the key has been read.
    QObject::connect(support, &SupportCard::diagnosticsCopied, support, [&copied] { copied.push_back(1); });
    support->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "") << "cleared at once; filled when the key has been read";
    ASSERT_TRUE(test::runEventsUntil([&] { return !copied.empty(); }));
    const std::string text = QApplication::clipboard()->text().toStdString();
    // The key is shown as "sk-", an ellipsis and its last four characters; the full key never
    // appears.
    EXPECT_NE(text.find("OpenAI key: sk-\u2026Vb7T"), std::string::npos) << text;
    EXPECT_EQ(text.find(key), std::string::npos);
    EXPECT_EQ(text.find("Ab12Cd34Ef56Gh78"), std::string::npos) << text;
    // A key found in the log is replaced by "sk-redacted".
    EXPECT_NE(text.find("sk-redacted"), std::string::npos);
    EXPECT_NE(text.find("System: "), std::string::npos);
    EXPECT_EQ(support->copyButton()->text(), "Copied");
    // A second click copies again and emits the signal a second time, while the button keeps its
    // "Copied" label.
    support->copyButton()->click();
    ASSERT_TRUE(test::runEventsUntil([&] { return copied.size() == 2; }));
    EXPECT_EQ(support->copyButton()->text(), "Copied");
}

TEST_F(SettingsWindowTest, ReviewKeysDoNothingInSettingsAndTypeIntoItsFields) {
    model->addEmptyProject();
    // One frame gives review keys something they could change if they were handled here.
    model->updateSelectedProject([](QuillmarkProject& project) { project.frames = {CandidateFrame{}}; });
    const QuillmarkProject before = *model->selectedProject();
    showWindow();
    // Key events reach the focused widget only in the active window.
    QApplication::setActiveWindow(window.get());
    window->sidebarRow(SettingsSection::studio)->setFocus();
    test::pressKey(window->sidebarRow(SettingsSection::studio), Qt::Key_K, "k");
    test::pressKey(window->sidebarRow(SettingsSection::studio), Qt::Key_H, "h");
    test::runPendingEvents();
    EXPECT_EQ(model->selectedProject()->frames, before.frames);
    // K and H pressed on a sidebar row leave the frames alone and push nothing onto the undo
    // stack.
    EXPECT_EQ(model->undoManager().count(), 0);
    SheetTextField* website = window->studioCard()->websiteField();
    website->setFocus();
    // In a text field the same letters are typed as text and edit the studio's website.
    test::typeText(website, "kh");
    EXPECT_EQ(model->studio().website, "kh");
    EXPECT_EQ(model->selectedProject()->frames, before.frames);
}

// Saves to ./shots, and also to $QM_SHOT_DIR when it is set and non-empty. Missing folders are
// created, and each save is expected to succeed.
void saveShot(const QImage& picture, const std::string& name) {
    std::vector<fs::path> folders{fs::current_path() / "shots"};
    if (const char* extra = std::getenv("QM_SHOT_DIR"); extra && *extra)
        folders.emplace_back(extra);
    for (const auto& folder : folders) {
        fs::create_directories(folder);
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / name).string())));
    }
}

TEST_F(SettingsWindowTest, LightAndDarkLook) {
    model->addEmptyProject();
    keys.put("sk-proj-Zz81NqYw4Lc0Vb7T");
    showWindow();
    // The test waits until the masked stored key is shown, so the key shots include it.
    ASSERT_TRUE(
        test::runEventsUntil([&] { return !window->rescueCard()->keyRow()->storedText().isEmpty(); }));
    for (const auto appearance : {QuillmarkAppearance::light, QuillmarkAppearance::dark}) {
        model->setAppearance(appearance);
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage whole = window->grab().toImage();
        saveShot(whole, dark ? "settings-dark.png" : "settings-light.png");
        // The sidebar on its own fill, the cards on theirs.
        EXPECT_EQ(whole.pixelColor(100, whole.height() - 10).rgb(), StudioPalette::panel().rgb());
        QWidget* column = window->cardColumn()->widget();
        const QImage cards = column->grab().toImage();
        saveShot(cards, dark ? "settings-cards-dark.png" : "settings-cards-light.png");
        const QWidget* appearanceCard = window->card(SettingsSection::appearance);
        // A point 30 px in from the left and 8 px above the appearance card's bottom, mapped into
        // the column's coordinates so it can index the column grab.
        const QPoint inside = appearanceCard->mapTo(column, QPoint(30, appearanceCard->height() - 8));
        EXPECT_EQ(cards.pixelColor(inside).rgb(), StudioPalette::card().rgb());
        // The column's top-left corner, outside every card, shows the canvas colour.
        EXPECT_EQ(cards.pixelColor(4, 4).rgb(), StudioPalette::canvas().rgb());
        saveShot(window->rescueCard()->grab().toImage(),
                 dark ? "settings-key-dark.png" : "settings-key-light.png");
    }
}

} // namespace
} // namespace quillmark
