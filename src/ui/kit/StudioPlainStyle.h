#pragma once

// The chrome-free button style of the studio views: a button draws its label
// alone, at 72% opacity while pressed and fully opaque otherwise.

#include <optional>

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

namespace quillmark {

namespace StudioPlainStyle {
inline constexpr double pressedOpacity = 0.72;
// The opacity the label of `button` is drawn with now.
double opacity(const QAbstractButton& button);
} // namespace StudioPlainStyle

// A button in that style. Its label is the title in the text colour inside
// the padding, optionally on a capsule with a fill and a 1-point outline;
// subclasses may draw another label.
class StudioPlainButton : public QAbstractButton {
    Q_OBJECT

  public:
    explicit StudioPlainButton(const QString& title = {}, QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    void setPadding(const QMargins& padding);
    // A capsule behind the title; absent colours are not drawn.
    void setCapsule(std::optional<QColor> fill, std::optional<QColor> outline);
    const QColor& textColor() const { return textColor_; }
    // A further opacity of the whole label, for a dimmed button.
    void setLabelOpacity(double opacity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the label into the whole widget; the painter's opacity is set.
    virtual void paintLabel(QPainter& painter);

  private:
    QColor textColor_;
    QMargins padding_;
    std::optional<QColor> fill_;
    std::optional<QColor> outline_;
    double labelOpacity_ = 1.0;
};

} // namespace quillmark
