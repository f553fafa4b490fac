#pragma once

// A model-backed window test that may switch the appearance. The palette and
// the appearance flag are process-wide, so each test gives them back when it
// ends and later tests start from what they found.

#include <QApplication>
#include <QPalette>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/TempHome.h"

namespace quillmark::test {

class AppearanceRestoringTest : public TempHomeTest {
  protected:
    void TearDown() override {
        if (harness.model)
            harness.model->setAppearance(appearanceBefore);
        QApplication::setPalette(paletteBefore);
    }

    const QPalette paletteBefore = QApplication::palette();
    const QuillmarkAppearance appearanceBefore = currentAppearance();
    AppStateHarness harness;
};

} // namespace quillmark::test
