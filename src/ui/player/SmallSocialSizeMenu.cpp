/*
 * A button that pops up a menu of small social export sizes for one clip. The menu is filled each
 * time it opens from smallSocialSizesMenu, so it reads the current clip ID and export options, and
 * a chosen entry runs its export command against the model. The button's enabled state comes from
 * the same builder's enabled flag and is refreshed whenever the export options change. Its text is
 * dimmed while it is disabled.
 */
#include "ui/player/SmallSocialSizeMenu.h"

#include <QEvent>

#include "app/AppState.h"
#include "ui/kit/ExportMenuCommands.h"
#include "ui/kit/ExportMenus.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {

SmallSocialSizeMenu::SmallSocialSizeMenu(AppState& model, const Uuid& motionID, QWidget* parent)
    : StudioPlainButton("Small social sizes", parent), model_(model), motionID_(motionID),
      menu_(new QMenu(this)) {
    setFont(studioFont(12, QFont::Medium, 0.15));
    setPadding(QMargins(12, 8, 12, 8));
    setToolTip("Small crops for Stories, Reels, and Canvas. Not the high-resolution video.");
    fillOnShow(*menu_, [this](QMenu& menu) {
        const MenuEntry sizes = smallSocialSizesMenu(motionID_, model_.exportOptions());
        addMenuEntries(menu, sizes.entries, [this](const ExportMenuCommand::Any& command) {
            runExportMenuCommand(model_, command);
        });
    });
    connect(this, &QAbstractButton::clicked, this,
            [this] { menu_->popup(mapToGlobal(QPoint(0, height() + 2))); });
    connect(&model_, &AppState::exportOptionsChanged, this, &SmallSocialSizeMenu::refresh);
    applyColours();
    refresh();
}

void SmallSocialSizeMenu::refresh() {
    setEnabled(smallSocialSizesMenu(motionID_, model_.exportOptions()).enabled);
}

void SmallSocialSizeMenu::applyColours() {
    QColor text = StudioPalette::ink();
    // At 0.45 alpha the ink colour reads as greyed out while no size is available.
    if (!isEnabled())
        text.setAlphaF(0.45);
    setTextColor(text);
}

void SmallSocialSizeMenu::changeEvent(QEvent* event) {
    // EnabledChange covers refresh toggling the button, and the palette events re-read the ink
    // colour after a theme change.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    StudioPlainButton::changeEvent(event);
}

} // namespace quillmark
