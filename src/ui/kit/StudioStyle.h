#pragma once

// Fusion with the frames of text fields, check boxes and menus, and the
// dividers of menus, drawn in the palette's outline colour. Fusion darkens
// the window colour for those, which on the dark canvas leaves the fields
// and menus without an edge and their dividers unseen.

#include <QProxyStyle>

namespace quillmark {

class StudioStyle : public QProxyStyle {
    Q_OBJECT

  public:
    StudioStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace quillmark
