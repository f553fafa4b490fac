/*
 * Lays out the proof switch with its note, then a rows widget holding the watermark text field, a
 * percent readout and a strength slider. The constructor sets the starting state through the same
 * setters the owner uses, and only then connects signals, so building the widget reports no edits.
 * User edits update the local copy and emit a signal. The switch and field setters emit none of
 * the edit signals.
 */
#include "ui/kit/ProofExportControls.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/kit/ExportControlRules.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioSlider.h"
#include "ui/kit/StudioSwitch.h"
#include "ui/kit/StudioText.h"

namespace quillmark {

const QString ProofExportControls::note = QStringLiteral(
    "Watermarked JPEGs and index.html. Drop the Proofs folder on your Drive — Quillmark does not "
    "host files.");

ProofExportControls::ProofExportControls(bool includeProofs, const QString& watermarkText,
                                         double watermarkOpacity, QWidget* parent)
    : QWidget(parent), includeProofs_(includeProofs), watermarkOpacity_(watermarkOpacity) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    const QString title = QStringLiteral("Include proof gallery");
    auto* toggleRow = new QHBoxLayout;
    toggleRow->setSpacing(8);
    switch_ = new StudioSwitch;
    switch_->setAccessibleName(title);
    toggleRow->addWidget(new StudioText(title, studioFont(13), StudioRole::ink, 1));
    toggleRow->addStretch();
    toggleRow->addWidget(switch_);
    column->addLayout(toggleRow);
    column->addWidget(new StudioText(note, studioFont(11), StudioRole::muted));

    rows_ = new QWidget;
    auto* rows = new QVBoxLayout(rows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    field_ = new QLineEdit(watermarkText);
    field_->setPlaceholderText(QStringLiteral("PROOF"));
    field_->setTextMargins(6, 3, 6, 3);
    field_->setAccessibleName(QStringLiteral("Watermark text"));
    rows->addWidget(field_);
    auto* readout = new QHBoxLayout;
    readout->addWidget(new StudioText(QStringLiteral("Watermark"), studioFont(13), StudioRole::ink, 1));
    readout->addStretch();
    percent_ = new StudioText({}, studioMonoFont(11, QFont::Medium), StudioRole::muted, 1);
    readout->addWidget(percent_);
    rows->addLayout(readout);
    slider_ = new StudioSlider(watermarkOpacityMinimum, watermarkOpacityMaximum,
                               QStringLiteral("Watermark strength"));
    rows->addWidget(slider_);
    column->addWidget(rows_);

    // These run before the connections, so the starting values reach the widgets without being
    // reported as edits.
    setIncludeProofs(includeProofs);
    setWatermarkOpacity(watermarkOpacity);

    // clicked fires only for user clicks, unlike toggled, so the setChecked call in
    // setIncludeProofs never loops back into this slot.
    connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
        setIncludeProofs(on);
        emit includeProofsEdited(on);
    });
    connect(field_, &QLineEdit::textEdited, this, &ProofExportControls::watermarkTextEdited);
    connect(slider_, &StudioSlider::valueEdited, this, [this](double opacity) {
        // Keeps the local copy in step, so percentText and watermarkOpacity() report the dragged
        // value.
        watermarkOpacity_ = opacity;
        percent_->setText(percentText());
        emit watermarkOpacityEdited(opacity);
    });
}

void ProofExportControls::setIncludeProofs(bool on) {
    includeProofs_ = on;
    switch_->setChecked(on);
    // Hiding keeps the field and slider values, so switching back on shows them unchanged.
    rows_->setVisible(on);
}

void ProofExportControls::setWatermarkText(const QString& text) {
    // A focused field keeps what the user typed. Equal text is skipped because setText would move
    // the cursor to the end.
    if (field_->hasFocus() || field_->text() == text)
        return;
    field_->setText(text);
}

void ProofExportControls::setWatermarkOpacity(double opacity) {
    watermarkOpacity_ = opacity;
    slider_->setRealValue(opacity);
    percent_->setText(percentText());
}

QString ProofExportControls::percentText() const {
    // The stored opacity is converted by watermarkPercent and shown with a trailing percent sign.
    return QStringLiteral("%1%").arg(watermarkPercent(watermarkOpacity_));
}

} // namespace quillmark
