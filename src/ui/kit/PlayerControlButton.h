#pragma once

// The small buttons of a transport row: a symbol or a short title in ink on
// a continuous rounded rectangle of control fill with the control outline.
// The help text is the tooltip; the accessible name is the help unless one
// is set.

#include <functional>
#include <string>

#include "ui/kit/StudioPlainStyle.h"

namespace quillmark {

class PlayerControlButton : public StudioPlainButton {
    Q_OBJECT

  public:
    // A symbol button of the given frame (the symbol drawn `symbolSide` pt).
    static PlayerControlButton* symbol(const std::string& name, QSize frame, double radius, double symbolSide,
                                       std::function<void()> action, QWidget* parent = nullptr);
    // A title button at least 22 × 22 pt, padded 8 pt beside a longer title.
    static PlayerControlButton* titled(const QString& title, std::function<void()> action,
                                       QWidget* parent = nullptr);

    void setSymbol(const std::string& name);
    const std::string& symbolName() const { return symbol_; }
    void setHelp(const QString& help);
    // Draws the label muted (a control with nothing to act on).
    void setMutedLabel(bool muted);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PlayerControlButton(std::function<void()> action, QWidget* parent);

    std::string symbol_;
    QString title_;
    QSize frame_;
    double radius_ = 5;
    double symbolSide_ = 12;
    bool mutedLabel_ = false;
};

} // namespace quillmark
