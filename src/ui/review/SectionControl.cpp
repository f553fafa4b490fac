/*
 * A pill-shaped row of checkable buttons, one per `ReviewSection` in `allCases` order, so a
 * segment's index equals `reviewSectionIndex`. A click moves the highlight through `setSelection`
 * and then emits `sectionChosen`. `restyle` is the only place that sets the checked state, text
 * colour and capsule of the segments; it runs on selection changes and palette changes.
 * `paintEvent` draws only the track behind the buttons.
 */
#include "ui/review/SectionControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"

namespace quillmark {

SectionControl::SectionControl(ReviewSection selection, PackPreset preset, QWidget* parent)
    : QWidget(parent), selection_(selection) {
    setAccessibleName(QStringLiteral("Review section"));
    setMaximumWidth(widest);
    setFixedHeight(controlHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    // `segments_` is filled in `allCases` order, and `segment()` and `restyle` index it by
    // `reviewSectionIndex`, so the two orders must agree.
    for (const ReviewSection section : allCases<ReviewSection>()) {
        auto* button = new StudioPlainButton({}, this);
        button->setFont(studioFont(12, QFont::Medium, 0.15));
        button->setPadding(QMargins(12, 0, 12, 0));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        button->setCheckable(true);
        // The highlight moves before the signal, so listeners see it already updated; the signal
        // fires for the current segment too.
        connect(button, &QAbstractButton::clicked, this, [this, section] {
            setSelection(section);
            emit sectionChosen(section);
        });
        row->addWidget(button);
        segments_.push_back(button);
    }
    setPreset(preset);
    restyle();
}

void SectionControl::setSelection(ReviewSection section) {
    // A checkable button clicked while checked unchecks itself. A click on the current segment
    // therefore fails the second test and falls through, and `restyle` checks it again.
    if (section == selection_ && segments_[reviewSectionIndex(section)]->isChecked())
        return;
    selection_ = section;
    restyle();
}

void SectionControl::setPreset(PackPreset preset) {
    // The titles are matched to segments by position, so the list must have at least one entry per
    // segment.
    const auto titles = reviewSectionTitles(preset);
    for (std::size_t index = 0; index < segments_.size(); ++index)
        segments_[index]->setText(QString::fromStdString(titles[index]));
}

QStringList SectionControl::titles() const {
    QStringList result;
    for (const StudioPlainButton* button : segments_)
        result << button->text();
    return result;
}

QAbstractButton* SectionControl::segment(ReviewSection section) const {
    return segments_[reviewSectionIndex(section)];
}

void SectionControl::restyle() {
    const std::size_t selected = reviewSectionIndex(selection_);
    for (std::size_t index = 0; index < segments_.size(); ++index) {
        StudioPlainButton* button = segments_[index];
        const bool on = index == selected;
        button->setChecked(on);
        button->setTextColor(on ? StudioPalette::ink() : StudioPalette::muted());
        if (on)
            button->setCapsule(StudioPalette::card(), StudioPalette::outline());
        else
            button->setCapsule(std::nullopt, std::nullopt);
    }
}

void SectionControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel pen on pixel centres; half the height as radius rounds
    // the ends fully, so the 28-pixel control gets a radius of 13.5.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    painter.setPen(QPen(StudioPalette::rule(), 1));
    painter.setBrush(StudioPalette::track());
    painter.drawRoundedRect(track, radius, radius);
}

void SectionControl::changeEvent(QEvent* event) {
    // The segments take their colours from `StudioPalette` only in `restyle`, so a palette change
    // must restyle them.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

} // namespace quillmark
