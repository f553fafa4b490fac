// The studio role table, the application palette made from it, and the
// appearance swap through the model's seam recolouring the kit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>

#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioRoles.h"

namespace quillmark {
namespace {

// Builds a QColor from double components; alpha defaults to opaque, so most table rows give only
// three numbers.
QColor rgbF(double red, double green, double blue, double alpha = 1) {
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                            static_cast<float>(alpha));
}

// The table fixes seven roles in both appearances. Rule and outline keep their own alpha in each
// (0.10 against 0.055, 0.18 against 0.10), while accent, onAccent and alert are identical in both.
TEST(StudioRoles, BothLinesKeepTheirOwnOpacityAndTheAccentsStayPut) {
    struct Case {
        StudioRole role;
        QColor light;
        QColor dark;
    };
    const Case cases[] = {
        {StudioRole::canvas, rgbF(0.945, 0.938, 0.922), rgbF(0.035, 0.037, 0.042)},
        {StudioRole::card, rgbF(0.988, 0.984, 0.976), rgbF(0.086, 0.090, 0.102)},
        {StudioRole::rule, rgbF(0, 0, 0, 0.10), rgbF(1, 1, 1, 0.055)},
        {StudioRole::outline, rgbF(0, 0, 0, 0.18), rgbF(1, 1, 1, 0.10)},
        {StudioRole::accent, rgbF(0.778, 0.639, 0.416), rgbF(0.778, 0.639, 0.416)},
        {StudioRole::onAccent, rgbF(0.035, 0.037, 0.042), rgbF(0.035, 0.037, 0.042)},
        {StudioRole::alert, rgbF(0.86, 0.42, 0.36), rgbF(0.86, 0.42, 0.36)},
    };
    for (const Case& c : cases) {
        // The role's integer value tags any failure with the row that produced it.
        SCOPED_TRACE(static_cast<int>(c.role));
        EXPECT_EQ(studioRoleColor(c.role, false), c.light);
        EXPECT_EQ(studioRoleColor(c.role, true), c.dark);
    }
    // Every role but the fixed accents differs between the appearances.
    for (const StudioRole role : allStudioRoles) {
        const bool fixed =
            role == StudioRole::accent || role == StudioRole::onAccent || role == StudioRole::alert;
        // Comparing the equality result with fixed fails both when a fixed role differs between
        // appearances and when a themed role does not.
        EXPECT_EQ(studioRoleColor(role, false) == studioRoleColor(role, true), fixed)
            << static_cast<int>(role);
    }
}

TEST(StudioRoles, ThePaletteDrawsStockWidgetsInTheRoles) {
    for (const bool dark : {false, true}) {
        // For each appearance: window is canvas, base is card, text and window text are ink,
        // highlight is accent, and disabled text is muted.
        const QPalette palette = studioQPalette(dark);
        EXPECT_EQ(palette.color(QPalette::Window), studioRoleColor(StudioRole::canvas, dark));
        EXPECT_EQ(palette.color(QPalette::WindowText), studioRoleColor(StudioRole::ink, dark));
        EXPECT_EQ(palette.color(QPalette::Base), studioRoleColor(StudioRole::card, dark));
        EXPECT_EQ(palette.color(QPalette::Text), studioRoleColor(StudioRole::ink, dark));
        EXPECT_EQ(palette.color(QPalette::Highlight), studioRoleColor(StudioRole::accent, dark));
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text),
                  studioRoleColor(StudioRole::muted, dark));
        // Frame colours are opaque so the style can draw them without blending.
        EXPECT_EQ(palette.color(QPalette::Mid).alpha(), 255);
    }
}

class StudioAppearanceTest : public test::AppearanceRestoringTest {};

TEST_F(StudioAppearanceTest, SwitchingTheModelsAppearanceRecoloursTheAppAndTheKit) {
    AppServices services;
    // The engines hook is what carries setAppearance into applyStudioAppearance; without it the
    // model's change would never reach the application.
    services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
    AppState& model = harness.startLoaded(services);

    StudioGhostButton ghost("Reveal", {});
    StudioPrimaryButton primary("Create", {}, true, {});
    StudioPrimaryButton disabled("Create", {}, false, {});

    // Light, then dark, then light again, so the test also checks a swap back and not only the
    // first change.
    for (const auto appearance :
         {QuillmarkAppearance::light, QuillmarkAppearance::dark, QuillmarkAppearance::light}) {
        model.setAppearance(appearance);
        // Lets any queued work from the appearance change run before the colours are read.
        test::runPendingEvents();
        const bool dark = appearance == QuillmarkAppearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        EXPECT_EQ(StudioPalette::isLight(), !dark);
        const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        // ASSERT, because the next line dereferences the style through baseStyle.
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->baseStyle()->name().toLower(), "fusion");
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), studioRoleColor(StudioRole::canvas, dark));
        // The kit widgets were built before the first swap, so they must take up the new colours:
        // ghost text in ink, enabled primary text in onAccent, and disabled primary text in muted.
        EXPECT_EQ(ghost.textColor(), studioRoleColor(StudioRole::ink, dark));
        EXPECT_EQ(primary.textColor(), studioRoleColor(StudioRole::onAccent, dark));
        EXPECT_EQ(disabled.textColor(), studioRoleColor(StudioRole::muted, dark));
    }
}

} // namespace
} // namespace quillmark
