#pragma once

// The still upscale engine (optionally) and, for every engine but
// "Original", the upscale strength with its readout and note. The values
// belong to the owner: edits are reported through the two signals, the
// setters show what the owner keeps. Choosing "Original" only hides the
// strength rows; the strength stays. With no engine picker and "Original"
// chosen, it shows nothing.

#include <QWidget>

#include "model/StillUpscale.h"

class QComboBox;

namespace quillmark {

class StudioSlider;
class StudioText;

class UpscaleStrengthControl : public QWidget {
    Q_OBJECT

  public:
    static const QString note;

    UpscaleStrengthControl(StillUpscale engine, double intensity, bool showEngine, QWidget* parent = nullptr);

    void setEngine(StillUpscale engine);
    void setIntensity(double intensity);
    StillUpscale engine() const { return engine_; }
    double intensity() const { return intensity_; }

    QComboBox* enginePicker() const { return picker_; }
    StudioSlider* strengthSlider() const { return slider_; }
    QString percentText() const;
    // The readout, slider and note, shown for every engine but "Original".
    QWidget* strengthRows() const { return rows_; }
    QWidget* engineRow() const { return engineRow_; }

  signals:
    void engineEdited(StillUpscale engine);
    void intensityEdited(double intensity);

  private:
    StillUpscale engine_;
    double intensity_;
    QWidget* engineRow_;
    QComboBox* picker_;
    QWidget* rows_;
    StudioText* percent_;
    StudioSlider* slider_;
};

} // namespace quillmark
