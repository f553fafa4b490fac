#pragma once

// The toolbar's pack preset control: a select button showing the pack's
// preset, and a popover below it listing the four presets, each with count
// steppers and piece chips. It owns no project data: every choice goes out
// through `onSelect` (another preset) and `onChange` (an edited pack), and
// the owner hands the stored pack back through setPack, which updates the
// open popover in place. Choosing, stepping and switching never close the
// popover; a click outside it or on the button again does.

#include <functional>
#include <optional>

#include <QAbstractButton>

#include "model/PackConfig.h"

namespace quillmark {

class PackPresetPopover;
class ToolbarSelectLabel;

using PresetSelected = std::function<void(PackPreset)>;
using PackChanged = std::function<void(const PackConfig&)>;

// The closed control: a ToolbarSelectLabel that takes clicks.
class PackPresetButton : public QAbstractButton {
    Q_OBJECT

  public:
    explicit PackPresetButton(QWidget* parent = nullptr);
    ToolbarSelectLabel* label() const { return label_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ToolbarSelectLabel* label_;
};

class PackPresetControl : public QWidget {
    Q_OBJECT

  public:
    PackPresetControl(PackConfig pack, PresetSelected onSelect, PackChanged onChange,
                      QWidget* parent = nullptr);

    void setPack(const PackConfig& pack);
    const PackConfig& pack() const { return pack_; }

    bool isOpen() const;
    // Inverts the popover, as the button does.
    void toggle();
    PackPresetButton* button() const { return button_; }
    PackPresetPopover* popover() const { return popover_; }

  private:
    void showPack();
    void step(PackPreset row, int rowIndex, int direction);
    void togglePiece(PackPreset row, PackIngredient piece, bool shownOn);
    void report(const std::optional<PackPreset>& select, const PackConfig& change);

    PackConfig pack_;
    PresetSelected onSelect_;
    PackChanged onChange_;
    PackPresetButton* button_;
    PackPresetPopover* popover_;
};

} // namespace quillmark
