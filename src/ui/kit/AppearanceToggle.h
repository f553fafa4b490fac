#pragma once

// The sun/moon switch of the application's look. On means light. Made with
// the model, it shows the model's appearance and writes every flip back to
// it; made with a value, it reports flips through `appearanceEdited` and the
// owner sets the value it shows. To assistive technology it is one switch
// named "Appearance" whose value reads "Light" or "Dark".

#include <QWidget>

#include "model/Preferences.h"

namespace quillmark {

class AppState;
class StudioSwitch;

class AppearanceToggle : public QWidget {
    Q_OBJECT

  public:
    AppearanceToggle(QuillmarkAppearance appearance, bool compact, QWidget* parent = nullptr);
    AppearanceToggle(AppState& state, bool compact, QWidget* parent = nullptr);

    QuillmarkAppearance appearance() const { return appearance_; }
    // Shows `appearance` without reporting it.
    void setAppearance(QuillmarkAppearance appearance);
    bool isOn() const { return appearance_ == QuillmarkAppearance::light; }
    // The user's flip: on stores light, off stores dark.
    void setOn(bool on);

    // "sun.max" for light, "moon" for dark.
    QString symbolName() const;
    // "Light" or "Dark": the switch's hidden label and the accessible value.
    QString valueText() const;
    bool isCompact() const { return compact_; }
    // 13 and 16 points compact, else 14 and 18; spacing 6, else 8.
    double symbolPointSize() const { return compact_ ? 13 : 14; }
    int symbolFrameWidth() const { return compact_ ? 16 : 18; }
    int spacing() const { return compact_ ? 6 : 8; }
    StudioSwitch* toggleSwitch() const { return switch_; }

    QSize sizeHint() const override;

  signals:
    void appearanceEdited(QuillmarkAppearance appearance);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void showValue();

    QuillmarkAppearance appearance_;
    bool compact_;
    StudioSwitch* switch_;
};

} // namespace quillmark
