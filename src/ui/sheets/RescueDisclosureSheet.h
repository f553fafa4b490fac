#pragma once

// The one-time consent before a Rescue of its kind: the body for the kind of
// project and the destination, a checkbox, "Cancel" and "Creative upscale",
// which stays disabled until the box is ticked.

#include <functional>

#include <QDialog>

#include "stills/rescue/PendingRescueDisclosure.h"

class QCheckBox;

namespace quillmark {

class StudioGhostButton;
class StudioPrimaryButton;

class RescueDisclosureSheet : public QDialog {
    Q_OBJECT

  public:
    static constexpr int sheetWidth = 480;

    // `onConfirm` runs before the sheet ends, so whatever the sheet's ending
    // does afterwards finds the consent already given.
    RescueDisclosureSheet(const PendingRescueDisclosure& request, std::function<void()> onConfirm,
                          QWidget* parent = nullptr);

    // The request the sheet was built for.
    const PendingRescueDisclosure& request() const { return request_; }
    QString bodyText() const;
    QCheckBox* checkbox() const { return checkbox_; }
    StudioGhostButton* cancelButton() const { return cancel_; }
    StudioPrimaryButton* confirmButton() const { return confirm_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void applyColours();

    PendingRescueDisclosure request_;
    std::function<void()> onConfirm_;
    QCheckBox* checkbox_;
    StudioGhostButton* cancel_;
    StudioPrimaryButton* confirm_;
};

} // namespace quillmark
