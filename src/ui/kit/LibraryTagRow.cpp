/*
 * Builds a wrapping row of rounded chips from the list libraryTagChips picks. People are painted
 * in the accent colour and tags in the muted one. Each chip is a private widget fixed to the size
 * of its text, so the flow layout moves whole chips to the next line and never squeezes one.
 */
#include "ui/kit/LibraryTagRow.h"

#include <QEvent>
#include <QPainter>

#include "ui/kit/ChipFlowLayout.h"
#include "ui/kit/LibraryTagChips.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {

class TagChip : public QWidget {
  public:
    TagChip(QString text, bool isPerson, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), isPerson_(isPerson) {
        setFont(studioFont(10, isPerson ? QFont::DemiBold : QFont::Medium, 0.15));
        setAccessibleName(text_);
        setObjectName(isPerson ? QStringLiteral("personChip") : QStringLiteral("tagChip"));
        // The font is set before the size is fixed because sizeHint measures the text with the
        // widget's own font; in the other order the chip would be sized for the default font.
        setFixedSize(sizeHint());
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // The padding is 7 pt on each side and 3 pt above and below, so a text 40 wide and 14 high
        // gives a chip of 54 × 20.
        return {metrics.horizontalAdvance(text_) + 2 * 7, metrics.height() + 2 * 3};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(StudioPalette::track());
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
        painter.setPen(isPerson_ ? StudioPalette::accent() : StudioPalette::muted());
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }
    void changeEvent(QEvent* event) override {
        // Repaints on palette changes so that the colours read in paintEvent are fetched again.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            update();
        QWidget::changeEvent(event);
    }

  private:
    QString text_;
    bool isPerson_;
};

} // namespace

LibraryTagRow::LibraryTagRow(const std::vector<std::string>& people, const std::vector<std::string>& tags,
                             QWidget* parent)
    : QWidget(parent) {
    auto* flow = new ChipFlowLayout(8, this);
    flow->setContentsMargins(0, 0, 0, 0);
    const std::vector<LibraryTagChip> chips = libraryTagChips(people, tags);
    for (const LibraryTagChip& entry : chips)
        flow->addWidget(chip(QString::fromStdString(entry.text), entry.isPerson, this));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Height-for-width lets the row's height follow the number of wrapped lines at a given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Hidden explicitly, an empty row stays hidden when its container shows
    // and its layout leaves no gap for it.
    if (chips.empty())
        setVisible(false);
}

QWidget* LibraryTagRow::chip(const QString& text, bool isPerson, QWidget* parent) {
    return new TagChip(text, isPerson, parent);
}

QList<QWidget*> LibraryTagRow::chips() const {
    QList<QWidget*> found;
    // Each layout item holds one chip widget, so the list follows the order in which the
    // constructor added them.
    for (int index = 0; index < layout()->count(); ++index)
        found << layout()->itemAt(index)->widget();
    return found;
}

} // namespace quillmark
