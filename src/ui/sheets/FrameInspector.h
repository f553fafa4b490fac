#pragma once

// The close view of one still of the selected project: the still large,
// taken again from the master through the chosen upscale, with steps to its
// neighbours, keep and hero, people and keywords, the crop and upscale
// choices, the export row and the still's Rescue block. It keeps no copy of
// what it edits: every choice goes to the model or to the actions the window
// hands in, and the still is looked up again by id. While it is on screen
// the arrows step and Escape closes, but only in its own active window.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "model/CandidateFrame.h"
#include "platform/foundation/Uuid.h"

class QComboBox;
class QHBoxLayout;
class QVBoxLayout;

namespace quillmark {

class AppState;
class InspectorCropCanvas;
class InspectorPreviewJob;
class KeyMonitors;
class LibraryTagRow;
class RescueComparePane;
class RescueStillActions;
class StudioEyebrow;
class StudioIconButton;
class StudioPlainButton;
class StudioPrimaryButton;
class StudioText;
class UpscaleStrengthControl;

class FrameInspector : public QWidget {
    Q_OBJECT

  public:
    struct Actions {
        std::function<void()> close;
        std::function<void()> toggleFullScreen;
        std::function<void()> previous;
        std::function<void()> next;
        std::function<void()> toggle;
        std::function<void()> hero;
        std::function<void(FrameCropMode mode)> cropMode;
    };

    // The upscale chooser's entries, in order: the four local engines, then
    // the creative upscale.
    static constexpr int creativeEntry = 4;

    FrameInspector(AppState& state, KeyMonitors& keys, Actions actions, QWidget* parent = nullptr);
    ~FrameInspector() override;

    // The still as the window hands it in, and its flags. Another id resets
    // the pictures and the creative choice.
    void setStill(const CandidateFrame& still, bool fillsWindow, bool canGoPrevious, bool canGoNext);
    const Uuid& stillID() const { return still_.id; }
    bool fillsWindow() const { return fillsWindow_; }
    bool canGoPrevious() const { return canGoPrevious_; }
    bool canGoNext() const { return canGoNext_; }
    // The still as stored now, else as handed in.
    CandidateFrame liveFrame() const;

    bool creativeSelected() const { return creativeSelected_; }
    // The upscale chooser's pick by the user (entry index as above).
    void chooseUpscale(int entry);
    // The crop window shown for a mode with a canvas.
    FrameCropWindow displayedCropRect(FrameCropMode mode) const;
    std::string previewKey() const;
    std::string exportNote() const;
    std::optional<QImage> preview() const { return preview_; }
    bool isLoading() const { return isLoading_; }
    bool monitorsKeys() const { return keyToken_ != 0; }
    InspectorPreviewJob& previewJob() { return *job_; }

    StudioEyebrow* badge() const { return badge_; }
    StudioText* timeText() const { return time_; }
    StudioText* reasonText() const { return reason_; }
    StudioText* noteText() const { return note_; }
    StudioText* statusText() const { return status_; }
    // One row per finished file: its title, "Export" and, with a path, "Reveal".
    QWidget* finishedRows() const { return finished_; }
    StudioText* failureText() const { return failure_; }
    StudioPlainButton* keepButton() const { return keep_; }
    StudioPlainButton* heroButton() const { return hero_; }
    StudioPlainButton* previousButton() const { return previous_; }
    StudioPlainButton* nextButton() const { return next_; }
    StudioPlainButton* personButton() const { return person_; }
    StudioPlainButton* tagButton() const { return tag_; }
    StudioIconButton* fullScreenButton() const { return fullScreen_; }
    StudioIconButton* closeButton() const { return close_; }
    StudioPrimaryButton* exportButton() const { return export_; }
    QComboBox* cropPicker() const { return crop_; }
    QComboBox* upscalePicker() const { return upscale_; }
    UpscaleStrengthControl* strength() const { return strength_; }
    InspectorCropCanvas* cropCanvas() const;
    RescueComparePane* comparePane() const;
    QWidget* previewArea() const { return area_; }
    RescueStillActions* rescueActions() const { return rescue_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    void refresh();
    void refreshPreview();
    void refreshFinishedRows(const CandidateFrame& live);
    void restartPreview();
    void resetForNewStill();
    void exportFromInspector();

    AppState& state_;
    KeyMonitors& keys_;
    Actions actions_;
    CandidateFrame still_;
    bool fillsWindow_ = false;
    bool canGoPrevious_ = false;
    bool canGoNext_ = false;
    int keyToken_ = 0;

    // The picture state, reset for every new still.
    std::optional<QImage> preview_;
    std::optional<QImage> rescuePreview_;
    std::map<std::string, FrameCropWindow> autoCrops_;
    bool isLoading_ = true;
    bool creativeSelected_ = false;
    // What the canvas was made for: its still, mode and picture.
    std::string canvasKey_;
    qint64 pictureSerial_ = 0;

    InspectorPreviewJob* job_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    StudioEyebrow* badge_ = nullptr;
    StudioText* time_ = nullptr;
    StudioText* reason_ = nullptr;
    StudioText* note_ = nullptr;
    QVBoxLayout* info_ = nullptr;
    QPointer<LibraryTagRow> tags_;
    StudioPlainButton* person_ = nullptr;
    StudioPlainButton* tag_ = nullptr;
    StudioIconButton* fullScreen_ = nullptr;
    StudioIconButton* close_ = nullptr;
    QHBoxLayout* header_ = nullptr;
    StudioPlainButton* previous_ = nullptr;
    StudioPlainButton* next_ = nullptr;
    QWidget* area_ = nullptr;
    QVBoxLayout* areaLayout_ = nullptr;
    QPointer<InspectorCropCanvas> canvas_;
    QPointer<RescueComparePane> compare_;
    qint64 compareSerial_ = -1;
    QWidget* picture_ = nullptr;
    StudioText* failure_ = nullptr;
    QWidget* busy_ = nullptr;
    QComboBox* crop_ = nullptr;
    QComboBox* upscale_ = nullptr;
    UpscaleStrengthControl* strength_ = nullptr;
    StudioPlainButton* keep_ = nullptr;
    StudioPlainButton* hero_ = nullptr;
    StudioPrimaryButton* export_ = nullptr;
    StudioText* status_ = nullptr;
    QWidget* finished_ = nullptr;
    QVBoxLayout* finishedLayout_ = nullptr;
    RescueStillActions* rescue_ = nullptr;
};

} // namespace quillmark
