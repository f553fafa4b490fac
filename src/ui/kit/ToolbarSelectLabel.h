#pragma once

// The face of every select-style toolbar control: a small upper-case caption
// over the current value, with a down chevron, on a rounded field between
// 108 and 168 points wide. It only draws; the menu or button around it
// handles clicks.

#include <QWidget>

namespace quillmark {

class ToolbarSelectLabel : public QWidget {
    Q_OBJECT
  public:
    explicit ToolbarSelectLabel(QString eyebrow = {}, QString value = {}, QWidget* parent = nullptr);

    void setEyebrow(const QString& eyebrow);
    void setValue(const QString& value);
    const QString& eyebrow() const { return eyebrow_; }
    const QString& value() const { return value_; }

    static constexpr int fieldMinimumWidth = 108;
    static constexpr int fieldMaximumWidth = 168;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString eyebrow_;
    QString value_;
};

} // namespace quillmark
