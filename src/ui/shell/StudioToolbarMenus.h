#pragma once

// A select-style toolbar menu: a ToolbarSelectLabel that opens a menu of
// titled sections below itself. The menu is rebuilt only when its entries
// change, so an open menu is never torn down by an unrelated update.

#include <functional>

#include <QAbstractButton>

#include "ui/shell/ToolbarRules.h"

class QMenu;

namespace quillmark {

class ToolbarSelectLabel;

class ToolbarMenuButton : public QAbstractButton {
    Q_OBJECT

  public:
    using Handler = std::function<void(const ToolbarMenuItem&)>;

    ToolbarMenuButton(Handler handler, QWidget* parent = nullptr);

    void setMenu(const ToolbarMenu& menu);
    QMenu* menu() const { return menu_; }
    ToolbarSelectLabel* label() const { return label_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuild();

    Handler handler_;
    ToolbarSelectLabel* label_;
    QMenu* menu_;
    ToolbarMenu shown_;
    bool built_ = false;
};

} // namespace quillmark
