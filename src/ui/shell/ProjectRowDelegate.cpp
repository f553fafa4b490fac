/*
 * Paints each sidebar project row and reports its height, reading the row's values from
 * ProjectListModel and its picture from CoverLoader's store. sizeHint and paint share one layout:
 * cardRect insets the item by the list padding and half the row gap, coverRect puts a square past
 * the selection bar and padding, and linesHeight, built from font heights measured once in the
 * constructor, centres the two or three lines beside it. When the store has no cover for the key,
 * paint asks the loader for one and draws the project's latest cover or a rounded fill meanwhile.
 */
#include "ui/shell/ProjectRowDelegate.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/shell/CoverLoader.h"
#include "ui/shell/ProjectListModel.h"

namespace quillmark {

namespace {

using namespace ProjectRowMetrics;

// One line of text, cut with an ellipsis where it does not fit.
double drawLine(QPainter& painter, const QString& text, const QFont& font, const QColor& color, double x,
                double y, double width) {
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(color);
    // Text is drawn from its baseline, so adding the ascent makes y the top of the line; the
    // returned height lets the caller step down to the next line.
    painter.drawText(QPointF(x, y + metrics.ascent()), metrics.elidedText(text, Qt::ElideRight, width));
    return metrics.height();
}

} // namespace

ProjectRowDelegate::ProjectRowDelegate(CoverLoader& covers, QObject* parent)
    : QStyledItemDelegate(parent), covers_(covers), nameFont_(studioSerifFont(13, QFont::Medium, 0.2)),
      placeholderFont_(studioFont(13, QFont::Medium, 0.2)), secondFont_(studioFont(11, QFont::Normal, 0.15)),
      thirdFont_(studioFont(11)) {
    // The title slot takes the taller of the two title fonts, so a row is the same height whether
    // its title is a name or a placeholder.
    titleHeight_ = std::max(QFontMetricsF(nameFont_).height(), QFontMetricsF(placeholderFont_).height());
    secondHeight_ = QFontMetricsF(secondFont_).height();
    thirdHeight_ = QFontMetricsF(thirdFont_).height();
}

double ProjectRowDelegate::linesHeight(bool third) const {
    // With lineSpacing 3, two lines need titleHeight + 3 + secondHeight, and a third line adds
    // another 3 + thirdHeight.
    return titleHeight_ + lineSpacing + secondHeight_ + (third ? lineSpacing + thirdHeight_ : 0);
}

QRectF ProjectRowDelegate::cardRect(const QRect& item) {
    // Each card gives up half the gap at its top and bottom, so two neighbouring cards end up a
    // full rowGap (2 + 2 = 4) apart.
    return QRectF(item).adjusted(listInset, rowGap / 2, -listInset, -rowGap / 2);
}

QRectF ProjectRowDelegate::coverRect(const QRect& item) {
    const QRectF card = cardRect(item);
    // The cover starts past the selection bar and the padding, whether or not the row is selected,
    // and is centred vertically on the card.
    return QRectF(card.left() + barWidth + paddingX, card.center().y() - coverPoints / 2, coverPoints,
                  coverPoints);
}

QSize ProjectRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* rows = qobject_cast<const ProjectListModel*>(index.model());
    // The row is as tall as the taller of the cover and the text block; a model that is not
    // ProjectListModel gets the cover's height alone.
    const double content =
        rows ? std::max(coverPoints, linesHeight(rows->row(index.row()).lines.third.has_value()))
             : coverPoints;
    // Padding above and below plus the gap, rounded up: content 50 gives 50 + 18 + 4 = 72 pixels.
    return QSize(option.rect.width(), static_cast<int>(std::ceil(content + 2 * paddingY + rowGap)));
}

void ProjectRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const auto* rows = qobject_cast<const ProjectListModel*>(index.model());
    // Rows of any other model are left unpainted.
    if (!rows)
        return;
    const ProjectRow& row = rows->row(index.row());
    // Every font, pen and render-hint change below is undone by the matching restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF card = cardRect(option.rect);
    if (row.selected) {
        QPainterPath shape;
        shape.addRoundedRect(card, cornerRadius, cornerRadius);
        painter->fillPath(shape, StudioPalette::card());
        painter->save();
        // Clipping to the rounded card makes the gold bar follow its left corners; the inner
        // restore drops the clip before the cover is drawn.
        painter->setClipPath(shape);
        painter->fillRect(QRectF(card.left(), card.top(), barWidth, card.height()), StudioPalette::gold());
        painter->restore();
    }

    // The cover filed for exactly this project and poster; while it is on
    // its way, this project's previous cover, else the track fill.
    const QRectF cover = coverRect(option.rect);
    // Without a widget the cover is sized for a 1.0 pixel ratio.
    const double ratio = option.widget ? option.widget->devicePixelRatioF() : 1.0;
    QImage picture;
    // A missing or empty poster path leaves the picture null, so the track fill is drawn.
    if (row.posterPath && !row.posterPath->empty()) {
        // The pixel size is part of the key, so the same poster on a screen with another ratio is
        // a different entry and is requested again.
        const CoverKey key{row.id, *row.posterPath, static_cast<int>(std::lround(coverPoints * ratio))};
        if (auto stored = covers_.store().cover(key)) {
            picture = *stored;
        } else {
            covers_.request(key, ratio);
            picture = covers_.store().latest(row.id).value_or(QImage());
        }
    }
    if (!picture.isNull()) {
        painter->drawImage(cover, picture);
    } else {
        QPainterPath square;
        square.addRoundedRect(cover, coverCornerPoints, coverCornerPoints);
        painter->fillPath(square, StudioPalette::track());
    }

    const double x = cover.right() + coverSpacing;
    // Clamped at zero so a very narrow list never passes a negative width to the elider.
    const double width = std::max(0.0, card.right() - paddingX - x);
    // Starts the text block so that it is centred on the card, with or without a third line.
    double y = card.center().y() - linesHeight(row.lines.third.has_value()) / 2;
    y += drawLine(*painter, QString::fromStdString(row.lines.title),
                  row.lines.titleIsName ? nameFont_ : placeholderFont_, StudioPalette::ink(), x, y, width) +
         lineSpacing;
    y += drawLine(*painter, QString::fromStdString(row.lines.second), secondFont_, StudioPalette::muted(), x,
                  y, width) +
         lineSpacing;
    // Nothing follows the third line, so y is not advanced after it.
    if (row.lines.third)
        drawLine(*painter, QString::fromStdString(*row.lines.third), thirdFont_, StudioPalette::muted(), x, y,
                 width);
    painter->restore();
}

} // namespace quillmark
