#pragma once

// Draws one project row of the sidebar: the gold selection bar and the card
// fill of the selected row, the cover (or the track fill while it has none)
// and the row's lines. Drawing never decodes: a cover that is not in the
// store yet is asked of the loader and the fill is drawn meanwhile.

#include <QFont>
#include <QStyledItemDelegate>

namespace quillmark {

class CoverLoader;

namespace ProjectRowMetrics {
inline constexpr double listInset = 10; // the list's own left and right padding
inline constexpr double rowGap = 4;     // between two rows
inline constexpr double barWidth = 2;   // the selection bar
inline constexpr double paddingX = 10;  // around the cover and the lines
inline constexpr double paddingY = 9;
inline constexpr double coverSpacing = 10; // between the cover and the lines
inline constexpr double lineSpacing = 3;
inline constexpr double cornerRadius = 8;
} // namespace ProjectRowMetrics

class ProjectRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    ProjectRowDelegate(CoverLoader& covers, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The row's rounded card inside the item rectangle, and the cover's
    // square inside the item rectangle.
    static QRectF cardRect(const QRect& item);
    static QRectF coverRect(const QRect& item);

  private:
    // The fonts of the lines and the height of the lines of a row, made once:
    // every row of the list is measured when the list lays out.
    double linesHeight(bool third) const;

    CoverLoader& covers_;
    QFont nameFont_, placeholderFont_, secondFont_, thirdFont_;
    double titleHeight_ = 0, secondHeight_ = 0, thirdHeight_ = 0;
};

} // namespace quillmark
