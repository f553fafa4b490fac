#pragma once

// What the stage shows while a master is being made readable: a gold
// progress bar once a fraction is known, else a small spinner, and the
// preparation's message under it.

#include <QTimer>
#include <QWidget>

namespace quillmark {

class StudioText;

class StageOpeningView : public QWidget {
    Q_OBJECT

  public:
    explicit StageOpeningView(QWidget* parent = nullptr);

    // A fraction of 0 or less shows the spinner.
    void setProgress(double fraction, const QString& message);
    double fraction() const { return fraction_; }
    QString message() const;

  private:
    class Progress;

    Progress* progress_;
    StudioText* message_;
    double fraction_ = 0;
};

} // namespace quillmark
