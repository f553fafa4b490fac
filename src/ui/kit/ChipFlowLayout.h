#pragma once

// A layout that places its widgets as ChipFlow arranges them: rows that wrap
// at the layout's width, each widget at its ideal size.

#include <vector>

#include <QLayout>

#include "social/ChipFlow.h"

namespace quillmark {

class ChipFlowLayout : public QLayout {
  public:
    explicit ChipFlowLayout(double spacing, QWidget* parent = nullptr);
    ~ChipFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

  private:
    ChipFlow::Arrangement arrange(double width) const;

    ChipFlow flow_;
    std::vector<QLayoutItem*> items_;
};

} // namespace quillmark
