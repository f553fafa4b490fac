/*
 * Builds a column with an optional engine row, holding the combo box, and the strength rows: a
 * title with a percent readout, a slider and a note. Edits in the picker or slider update the
 * local copy and emit the matching signal. setEngine and setIntensity are how the owner pushes its
 * values in. The constructor runs both setters before the connections exist, so the first values
 * shown emit nothing.
 */
#include "ui/kit/UpscaleStrengthControl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/foundation/RawValues.h"
#include "ui/kit/ExportControlRules.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioSlider.h"
#include "ui/kit/StudioText.h"

namespace quillmark {

const QString UpscaleStrengthControl::note =
    QStringLiteral("100% is the full pass. Lower mixes the original frame back in.");

UpscaleStrengthControl::UpscaleStrengthControl(StillUpscale engine, double intensity, bool showEngine,
                                               QWidget* parent)
    : QWidget(parent), engine_(engine), intensity_(intensity) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    engineRow_ = new QWidget;
    auto* engineRow = new QHBoxLayout(engineRow_);
    engineRow->setContentsMargins(0, 0, 0, 0);
    engineRow->setSpacing(8);
    engineRow->addWidget(new StudioText(QStringLiteral("Still upscale"), studioFont(13), StudioRole::ink, 1));
    picker_ = new QComboBox;
    picker_->setAccessibleName(QStringLiteral("Still upscale"));
    // Each item carries its enum as an int, so findData and activated map back to the engine.
    for (const StillUpscale each : allCases<StillUpscale>()) {
        const std::string_view title = pickerTitle(each);
        picker_->addItem(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                         static_cast<int>(each));
    }
    engineRow->addWidget(picker_, 1);
    column->addWidget(engineRow_);
    // A hidden engine row still holds the picker, and setEngine keeps it in step.
    engineRow_->setVisible(showEngine);

    rows_ = new QWidget;
    auto* rows = new QVBoxLayout(rows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    auto* readout = new QHBoxLayout;
    readout->addWidget(
        new StudioText(QStringLiteral("Upscale strength"), studioFont(13), StudioRole::ink, 1));
    readout->addStretch();
    // The readout starts empty; setIntensity fills it.
    percent_ = new StudioText({}, studioMonoFont(11, QFont::Medium), StudioRole::muted, 1);
    readout->addWidget(percent_);
    rows->addLayout(readout);
    slider_ = new StudioSlider(0, 1, QStringLiteral("Upscale strength"));
    rows->addWidget(slider_);
    rows->addWidget(new StudioText(note, studioFont(11), StudioRole::muted));
    column->addWidget(rows_);

    // These calls come before the connect calls below, so showing the first values raises neither
    // signal.
    setEngine(engine);
    setIntensity(intensity);

    // activated fires only on a user's choice, not on setCurrentIndex. The picker and rows are
    // brought up to date first, then the owner is told.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const auto chosen = static_cast<StillUpscale>(picker_->itemData(index).toInt());
        setEngine(chosen);
        emit engineEdited(chosen);
    });
    // A slider edit stores the value and refreshes the readout directly, without pushing the value
    // back into the slider.
    connect(slider_, &StudioSlider::valueEdited, this, [this](double value) {
        intensity_ = value;
        percent_->setText(percentText());
        emit intensityEdited(value);
    });
}

void UpscaleStrengthControl::setEngine(StillUpscale engine) {
    engine_ = engine;
    // The blocker silences the picker while its index changes. An engine with no item gives
    // findData −1, which clears the selection.
    const QSignalBlocker quiet(picker_);
    picker_->setCurrentIndex(picker_->findData(static_cast<int>(engine)));
    // "Original" only hides the rows; intensity_ keeps its value.
    rows_->setVisible(engine != StillUpscale::original);
}

void UpscaleStrengthControl::setIntensity(double intensity) {
    intensity_ = intensity;
    slider_->setRealValue(intensity);
    percent_->setText(percentText());
}

QString UpscaleStrengthControl::percentText() const {
    // upscalePercent turns the stored intensity into the number shown before "%".
    return QStringLiteral("%1%").arg(upscalePercent(intensity_));
}

} // namespace quillmark
