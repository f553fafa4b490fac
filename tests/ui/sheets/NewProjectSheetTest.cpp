/*
 * Tests the new-project sheet in two parts. Pure rules come first: sheet height from the available
 * screen height, which names count, and the export folder label. A live sheet on a loaded AppState
 * harness follows. Fake file dialogs answer from a queue filled before each click, so file-row
 * tests control each choice. Key presses drive the name and subtitle fields, and the model's
 * project list shows whether a project was made.
 */
#include <optional>
#include <string>
#include <vector>

#include <QLineEdit>
#include <gtest/gtest.h>

#include "support/KeyPresses.h"

#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/sheets/NewProjectSheet.h"
#include "ui/sheets/NewProjectSheetRules.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

TEST(NewProjectSheetRulesTest, HeightNameAndExportLabel) {
    // 900 and no height give 640, 700 gives 560, and anything at 600 or below stays at 520.
    for (const auto& [available, height] : std::vector<std::pair<std::optional<int>, int>>{
             {900, 640}, {700, 560}, {600, 520}, {300, 520}, {std::nullopt, 640}})
        EXPECT_EQ(newProjectSheetHeight(available), height) << available.value_or(-1);
    for (const auto& [name, usable] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"   ", false}, {"\n\t ", false}, {"  Nova  ", true}, {"x", true}})
        EXPECT_EQ(isUsableProjectName(name), usable) << '"' << name << '"';
    for (const auto& [library, label] : std::vector<std::pair<std::string, std::string>>{
             {"", "Quillmark Exports"}, {"   ", "Quillmark Exports"}, {"  Client Work  ", "Client Work"}})
        EXPECT_EQ(defaultExportLabel(library), label);
}

class NewProjectSheetTest : public test::TempHomeTest {
  protected:
    void SetUp() override {
        // The sheet holds the model it is built from, so the model must exist first.
        model = &harness.startLoaded();
        sheet = std::make_unique<NewProjectSheet>(*model);
        sheet->show();
        test::runPendingEvents();
    }
    void TearDown() override {
        // The sheet is destroyed before the model, so it never outlives the model it was built on.
        sheet.reset();
        harness.model.reset();
    }

    test::AppStateHarness harness;
    AppState* model = nullptr;
    std::unique_ptr<NewProjectSheet> sheet;
};

TEST_F(NewProjectSheetTest, ABlankNameKeepsCreateDisabledAndReturnTwiceMakesOneProject) {
    const std::size_t before = model->projects().size();
    EXPECT_EQ(sheet->width(), 560);
    EXPECT_FALSE(sheet->createButton()->isEnabled());

    // Spaces alone are no name, so Create stays off and Return from the subtitle does nothing.
    test::typeText(sheet->nameField(), "   ");
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    test::pressKey(sheet->subtitleField(), Qt::Key_Return);
    EXPECT_EQ(model->projects().size(), before) << "Return with a blank name does nothing";

    test::typeText(sheet->nameField(), "Nova  ");
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    test::typeText(sheet->subtitleField(), "Night Drive");
    test::pressKey(sheet->subtitleField(), Qt::Key_Return);
    // Return twice and a click still make only one project, because the first Return accepts and
    // closes the sheet.
    test::pressKey(sheet->subtitleField(), Qt::Key_Return);
    sheet->createButton()->click();
    ASSERT_EQ(model->projects().size(), before + 1);
    // The name is trimmed and becomes the artist; the subtitle becomes the song.
    EXPECT_EQ(model->selectedProject()->artist, "Nova");
    EXPECT_EQ(model->selectedProject()->song, "Night Drive");
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

TEST_F(NewProjectSheetTest, ReturnInTheNameMovesOnAndEscapeLeavesNoTrace) {
    const std::size_t before = model->projects().size();
    // The sheet is made the active window so focus checks see real keyboard focus.
    QApplication::setActiveWindow(sheet.get());
    EXPECT_TRUE(sheet->nameField()->hasFocus());
    test::typeText(sheet->nameField(), "Nova");
    // Return in the name field moves focus to the subtitle without creating anything.
    test::pressKey(sheet->nameField(), Qt::Key_Return);
    EXPECT_TRUE(sheet->subtitleField()->hasFocus());
    EXPECT_EQ(model->projects().size(), before);
    test::pressKey(sheet->subtitleField(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(model->projects().size(), before);
}

TEST_F(NewProjectSheetTest, FilePanelsFillRowsAndSayWhatFailed) {
    const fs::path video =
        test::writeTextFile(temp.home() / "A very long master file name that needs more room "
                                          "than the row has to show it.mp4",
                            "x");
    EXPECT_EQ(sheet->videoRow().shownName->text(), "None");
    EXPECT_EQ(sheet->videoRow().shownName->role(), StudioRole::muted);
    EXPECT_FALSE(sheet->videoRow().clear->isVisible());

    // A failed choice says why; a cancelled one afterwards clears that and keeps nothing.
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{temp.home() / "gone.mp4"});
    sheet->videoRow().choose->click();
    EXPECT_FALSE(sheet->fileMessage().isEmpty());
    harness.dialogs.openAnswers.push_back(std::nullopt);
    sheet->videoRow().choose->click();
    // A cancel clears the earlier message and leaves the row at "None".
    EXPECT_TRUE(sheet->fileMessage().isEmpty());
    EXPECT_EQ(sheet->videoRow().shownName->text(), "None");

    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{video});
    sheet->videoRow().choose->click();
    test::runPendingEvents();
    EXPECT_EQ(sheet->videoRow().shownName->text(), QString::fromStdString(video.filename().string()));
    EXPECT_EQ(sheet->videoRow().shownName->role(), StudioRole::ink);
    // The full name stays in text(), while the shown text loses its middle to an ellipsis
    // (U+2026).
    EXPECT_TRUE(sheet->videoRow().shownName->shownText().contains(QChar(0x2026))) << "middle left out";
    EXPECT_TRUE(sheet->videoRow().clear->isVisible());
    sheet->videoRow().clear->click();
    EXPECT_EQ(sheet->videoRow().shownName->text(), "None");

    // With no export folder chosen, the row shows the library's default label and hides its clear
    // button.
    EXPECT_EQ(sheet->exportRow().shownName->text(),
              QString::fromStdString(defaultExportLabel(model->library().exportDisplayName)));
    EXPECT_FALSE(sheet->exportRow().clear->isVisible()) << "no Use default without a folder";
}

} // namespace
} // namespace quillmark
