#pragma once

// A line or paragraph of studio text in one palette role. The colour is read
// from the palette each time the text is drawn, so the text follows the
// appearance without being restyled. A single line that does not fit ends
// in an ellipsis; a wrapping text grows in height instead.

#include <QLabel>

#include "ui/kit/StudioRoles.h"

namespace quillmark {

class RoleText : public QLabel {
    Q_OBJECT

  public:
    RoleText(StudioRole role, const QFont& font, QWidget* parent = nullptr);

    void setRole(StudioRole role, double opacity = 1.0);
    StudioRole role() const { return role_; }
    // The colour the text is drawn in now.
    QColor color() const;

    // A wrapping text asks for one line at least; its height for the width
    // it gets comes from heightForWidth, so a layout does not reserve the
    // height of its narrowest form.
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    StudioRole role_;
    double opacity_ = 1.0;
};

} // namespace quillmark
