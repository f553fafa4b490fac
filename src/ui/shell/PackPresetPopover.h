#pragma once

// The popover of the pack preset control: a note over one row per preset.
// A row shows the pack in the current preset's row and that preset's
// defaults in the others; it reports presses and leaves the arithmetic to
// the control (PackPresetRules.h, PackPresetControlRules.h).

#include <array>
#include <vector>

#include <QAbstractButton>
#include <QFrame>

#include "model/PackConfig.h"

namespace quillmark {

class CountStepper;

// One piece chip of a row.
class PieceChip : public QAbstractButton {
    Q_OBJECT

  public:
    PieceChip(PackIngredient piece, QWidget* parent = nullptr);
    PackIngredient piece() const { return piece_; }
    void setOn(bool on);
    bool isOn() const { return on_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PackIngredient piece_;
    bool on_ = false;
};

// The preset's title, description and, for the current preset, a gold checkmark.
class PresetTitleButton : public QAbstractButton {
    Q_OBJECT

  public:
    PresetTitleButton(PackPreset preset, QWidget* parent = nullptr);
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* checkmark_;
    bool current_ = false;
};

// One preset's row: its title button, three steppers and five chips.
class PresetRow : public QWidget {
    Q_OBJECT

  public:
    PresetRow(PackPreset preset, QWidget* parent = nullptr);
    PackPreset preset() const { return preset_; }
    void showPack(const PackConfig& pack);
    bool isCurrent() const { return title_->isCurrent(); }

    PresetTitleButton* titleButton() const { return title_; }
    // heroes, stills, clips
    const std::array<CountStepper*, 3>& steppers() const { return steppers_; }
    const std::vector<PieceChip*>& chips() const { return chips_; }

  signals:
    void stepped(int rowIndex, int direction);
    void pieceToggled(PackIngredient piece, bool shownOn);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PackPreset preset_;
    PresetTitleButton* title_;
    std::array<CountStepper*, 3> steppers_{};
    std::vector<PieceChip*> chips_;
};

// The popover: a note over the four rows.
class PackPresetPopover : public QFrame {
    Q_OBJECT

  public:
    static constexpr int popoverWidth = 420;

    explicit PackPresetPopover(QWidget* parent = nullptr);
    void showPack(const PackConfig& pack);
    const std::vector<PresetRow*>& rows() const { return rows_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<PresetRow*> rows_;
};

} // namespace quillmark
