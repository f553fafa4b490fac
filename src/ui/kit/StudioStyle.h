#pragma once

// Fusion with the frames of text fields and check boxes drawn in the
// palette's outline colour. Fusion darkens the window colour for those
// frames, which on the dark canvas leaves the fields without an edge.

#include <QProxyStyle>

namespace quillmark {

class StudioStyle : public QProxyStyle {
    Q_OBJECT

  public:
    StudioStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace quillmark
