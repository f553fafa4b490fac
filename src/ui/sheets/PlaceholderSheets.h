#pragma once

// Stand-ins for the Rescue disclosure and the settings window: each opens
// and closes like the real one, so the window's flags, keys and
// one-sheet-at-a-time rule already hold around them.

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

// Offers only Cancel: no consent can be given here, so none is ever recorded.
PlaceholderSheet* makeRescueDisclosurePlaceholder(bool staysOnThisComputer, QWidget* parent);

// The settings window: a window of its own titled "Settings", at least
// 820 × 520.
class SettingsWindowPlaceholder : public QWidget {
    Q_OBJECT

  public:
    static constexpr QSize smallestSize{820, 520};

    explicit SettingsWindowPlaceholder(QWidget* parent = nullptr);

  signals:
    void closed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace quillmark
