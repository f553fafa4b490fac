/*
 * Shows a toolbar menu as a select-style label that pops a QMenu below itself on click. setMenu
 * keeps the last menu it was given and returns at once when the new one is equal. The label,
 * tooltip and accessible name are set on every change, but the QMenu's actions are rebuilt only
 * when the item list differs. Each action holds a copy of its item and passes it to the handler
 * when triggered.
 */
#include "ui/shell/StudioToolbarMenus.h"

#include <QMenu>
#include <QVBoxLayout>

#include "ui/kit/ToolbarSelectLabel.h"

namespace quillmark {

ToolbarMenuButton::ToolbarMenuButton(Handler handler, QWidget* parent)
    : QAbstractButton(parent), handler_(std::move(handler)), label_(new ToolbarSelectLabel({}, {}, this)),
      menu_(new QMenu(this)) {
    // The label covers the whole button, so it lets presses through to the button underneath.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    menu_->setToolTipsVisible(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    // Pops up at the button's lower-left corner in screen coordinates, so the menu opens just
    // below the label.
    connect(this, &QAbstractButton::clicked, this,
            [this] { menu_->popup(mapToGlobal(rect().bottomLeft())); });
}

QSize ToolbarMenuButton::sizeHint() const {
    return label_->sizeHint();
}

// Draws nothing itself; everything the button shows comes from the child label.
void ToolbarMenuButton::paintEvent(QPaintEvent*) {}

void ToolbarMenuButton::setMenu(const ToolbarMenu& menu) {
    // built_ tells the first call apart, so a first menu equal to the default one still fills the
    // label and builds the actions.
    if (built_ && menu == shown_)
        return;
    // A change to the label, help or name alone keeps the existing actions, so an open menu is
    // left intact.
    const bool itemsChanged = !built_ || menu.items != shown_.items;
    shown_ = menu;
    built_ = true;
    label_->setEyebrow(QString::fromStdString(menu.label.eyebrow));
    label_->setValue(QString::fromStdString(menu.label.value));
    setToolTip(QString::fromStdString(menu.help));
    setAccessibleName(QString::fromStdString(menu.accessibleName));
    updateGeometry();
    if (itemsChanged)
        rebuild();
}

void ToolbarMenuButton::rebuild() {
    // An action may be the one whose trigger led here, so it goes later.
    for (QAction* old : menu_->actions()) {
        menu_->removeAction(old);
        old->deleteLater();
    }
    std::string section;
    for (const ToolbarMenuItem& item : shown_.items) {
        // A header starts whenever the section name changes, and also before the first item,
        // because the menu is empty then; this holds even for a first item whose section equals
        // the empty starting name.
        if (item.section != section || menu_->actions().isEmpty()) {
            section = item.section;
            menu_->addSection(QString::fromStdString(section));
        }
        QAction* action = menu_->addAction(QString::fromStdString(item.title));
        action->setEnabled(item.enabled);
        if (!item.help.empty())
            action->setToolTip(QString::fromStdString(item.help));
        // The item is captured by value, so the handler gets it as it was when the menu was built,
        // even after shown_ changes.
        connect(action, &QAction::triggered, this, [this, item] {
            if (handler_)
                handler_(item);
        });
    }
}

} // namespace quillmark
