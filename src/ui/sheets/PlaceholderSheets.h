#pragma once

// Stand-ins for the export and share sheets: each opens and closes like the
// real one, so the window's flags, keys and one-sheet-at-a-time rule already
// hold around them.

#include <QDialog>
#include <QWidget>

namespace quillmark {

// A sheet with an eyebrow, a title, a line of text and one closing button,
// which rejects the sheet.
class PlaceholderSheet : public QDialog {
    Q_OBJECT

  public:
    PlaceholderSheet(const QString& eyebrow, const QString& title, const QString& body,
                     const QString& closeTitle, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

PlaceholderSheet* makeExportSheetPlaceholder(QWidget* parent);
PlaceholderSheet* makeShareSheetPlaceholder(QWidget* parent);

} // namespace quillmark
