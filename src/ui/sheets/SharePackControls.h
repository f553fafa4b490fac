#pragma once

// The share options, shown by the share sheet and the export sheet alike:
// the passcode, how long the link lasts, and the tunnel command for the
// running preview. Both sheets edit the same options of the model.

#include <QWidget>

class QComboBox;

namespace quillmark {

class AppState;
class SelectableText;
class SheetTextField;

class SharePackControls : public QWidget {
    Q_OBJECT

  public:
    explicit SharePackControls(AppState& state, QWidget* parent = nullptr);

    SheetTextField* passcodeField() const { return passcode_; }
    QComboBox* expiryPicker() const { return expiry_; }
    SelectableText* tunnelCommand() const { return tunnel_; }

    // Shows the model's values again; a field being typed in keeps its text.
    void refresh();
    void applyColours();

  private:
    AppState& state_;
    SheetTextField* passcode_ = nullptr;
    QComboBox* expiry_ = nullptr;
    SelectableText* tunnel_ = nullptr;
};

} // namespace quillmark
