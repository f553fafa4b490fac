#pragma once

// The proof gallery switch with its note and, while it is on, the watermark
// text and strength. The values belong to the owner: the user's edits are
// reported through the three signals, and the setters show what the owner
// keeps (a field the user is typing in is never rewritten). Turning the
// switch off only hides the watermark rows; their values stay.

#include <QString>
#include <QWidget>

class QLineEdit;

namespace quillmark {

class StudioSlider;
class StudioSwitch;
class StudioText;

class ProofExportControls : public QWidget {
    Q_OBJECT

  public:
    static const QString note;

    ProofExportControls(bool includeProofs, const QString& watermarkText, double watermarkOpacity,
                        QWidget* parent = nullptr);

    void setIncludeProofs(bool on);
    void setWatermarkText(const QString& text);
    void setWatermarkOpacity(double opacity);
    bool includeProofs() const { return includeProofs_; }
    double watermarkOpacity() const { return watermarkOpacity_; }

    StudioSwitch* proofSwitch() const { return switch_; }
    QLineEdit* watermarkField() const { return field_; }
    StudioSlider* strengthSlider() const { return slider_; }
    QString percentText() const;
    // The field, readout and slider, shown while the proofs are on.
    QWidget* watermarkRows() const { return rows_; }

  signals:
    void includeProofsEdited(bool on);
    void watermarkTextEdited(const QString& text);
    void watermarkOpacityEdited(double opacity);

  private:
    bool includeProofs_;
    double watermarkOpacity_;
    StudioSwitch* switch_;
    QWidget* rows_;
    QLineEdit* field_;
    StudioText* percent_;
    StudioSlider* slider_;
};

} // namespace quillmark
