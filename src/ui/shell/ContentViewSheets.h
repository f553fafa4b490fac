#pragma once

// Presents the sheets the model asks for (its sheet flags and a pending
// Rescue consent) over the window, one at a time: each is a window-modal
// dialog opened with open(), its ending clears its flag, and a flag the
// model clears closes its sheet. A sheet asked for while another is up
// opens when that one has gone.

#include <functional>
#include <optional>

#include <QDialog>
#include <QObject>
#include <QPointer>

class QWidget;

namespace quillmark {

class AppState;

enum class WindowSheet { exportPack, share, newProject, rescueDisclosure };

class SheetPresenter : public QObject {
    Q_OBJECT

  public:
    // `window` is the widget whose window the sheets belong to.
    SheetPresenter(AppState& state, QWidget* window);

    QDialog* current() const { return sheet_; }
    std::optional<WindowSheet> currentKind() const;
    // The open sheet a consent must show over instead of the window (the
    // still inspector's), or none.
    void setConsentHost(std::function<QWidget*()> host) { consentHost_ = std::move(host); }

  private:
    bool wanted(WindowSheet kind) const;
    QDialog* make(WindowSheet kind);
    void follow();
    void ended(QDialog* dialog);

    AppState& state_;
    QWidget* window_;
    QPointer<QDialog> sheet_;
    std::optional<WindowSheet> kind_;
    std::function<QWidget*()> consentHost_;
};

} // namespace quillmark
