#pragma once

// Text lines of the sheets and placeholder views: a label that keeps one
// studio colour role and takes its new colour when the appearance changes.

#include <QLabel>
#include <QLineEdit>

#include "ui/kit/StudioRoles.h"

namespace quillmark {

class RoleLabel : public QLabel {
  public:
    RoleLabel(const QString& text, const QFont& font, StudioRole role, QWidget* parent = nullptr);

    StudioRole role() const { return role_; }
    void setRole(StudioRole role);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void applyColour();

    StudioRole role_;
};

// One line that leaves out the middle of a text too long for its width.
class ElidedLabel : public RoleLabel {
  public:
    using RoleLabel::RoleLabel;

    // The text as drawn at the label's width now.
    QString shownText() const;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A one-line text field with the studio's rounded outline, which turns to
// the accent while the field has the focus, in either appearance.
class SheetTextField : public QLineEdit {
  public:
    SheetTextField(const QString& placeholder, QWidget* parent = nullptr);

    // Takes the colours of the current appearance. A field inside an open
    // sheet is not told of a new application palette (its style sheet
    // holds its own), so the sheet calls this when the appearance changes.
    void applyColours();

  protected:
    void changeEvent(QEvent* event) override;
};

// The small upper-case caption above a block (10 pt semibold, muted).
RoleLabel* eyebrowLabel(const QString& text, QWidget* parent = nullptr);
// A sheet's title (22 pt serif, ink, at most two lines).
RoleLabel* sheetTitleLabel(const QString& text, QWidget* parent = nullptr);
// A paragraph (13 pt, wrapping), muted or in ink.
RoleLabel* sheetBodyLabel(const QString& text, bool muted, QWidget* parent = nullptr);

} // namespace quillmark
