/*
 * Lists the hits of the library query in the selected project: a header, a scrolling column of
 * clickable rows, or a "Clear search" button when nothing matches. refresh runs at construction,
 * on reviewChanged and when the selected project changes. It recomputes the hits and rebuilds the
 * rows only when the trimmed query or the hits differ from the last build, and it hides the whole
 * widget while the query is empty. Clicking a row looks up its hit by id in hits_ and hands a copy
 * to onSelect_.
 */
#include "ui/review/ProjectSearchResults.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioText.h"
#include "ui/review/ReviewBarTexts.h"

namespace quillmark {
namespace {

// One hit: its kind in the accent, the title in the monospaced face and the
// detail in muted ink, on a rounded card fill. Painted as plain text.
class HitRow : public StudioPlainButton {
  public:
    // The kind's raw value is converted with an explicit length, read from its data and size
    // rather than relied on as a terminated string.
    HitRow(const ProjectSearchHit& hit, QWidget* parent)
        : StudioPlainButton({}, parent),
          kind_(QString::fromUtf8(rawValue(hit.kind).data(), static_cast<int>(rawValue(hit.kind).size()))),
          title_(QString::fromStdString(hit.title)), detail_(QString::fromStdString(hit.detail)) {
        setAccessibleName(QString::fromStdString(hitAccessibleName(hit)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The fixed height equals rowHeight, which rebuildRows relies on when it sums the list's
        // height.
        setFixedHeight(rowHeight());
    }

    QSize sizeHint() const override { return {320, rowHeight()}; }

  protected:
    void paintLabel(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(card, StudioPalette::card());

        const QRect inner = rect().adjusted(10, 6, -10, -6);
        const QFont kindFont = studioFont(10, QFont::DemiBold);
        const QFont titleFont = studioMonoFont(12, QFont::Medium);
        const QFont detailFont = studioFont(11);
        // The inner area is split into a 64-point kind column, a 10-point gap, the title at its
        // natural width capped by the remaining space, another gap, and then the detail in
        // whatever is left.
        int x = inner.left();
        painter.setFont(kindFont);
        painter.setPen(StudioPalette::accent());
        painter.drawText(QRect(x, inner.top(), 64, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(kindFont).elidedText(kind_, Qt::ElideRight, 64));
        x += 64 + 10;

        // A little slack over the advance, so a title that fits is never elided by rounding.
        const int titleWidth =
            std::min(QFontMetrics(titleFont).horizontalAdvance(title_) + 2, inner.right() - x);
        painter.setFont(titleFont);
        painter.setPen(StudioPalette::ink());
        // The max with 0 keeps the width from going negative when x already lies past the inner
        // right edge.
        painter.drawText(QRect(x, inner.top(), std::max(titleWidth, 0), inner.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(titleFont).elidedText(title_, Qt::ElideRight, std::max(titleWidth, 0)));
        x += titleWidth + 10;

        // The detail is drawn only while space remains and there is a detail to show.
        if (x < inner.right() && !detail_.isEmpty()) {
            painter.setFont(detailFont);
            painter.setPen(StudioPalette::muted());
            painter.drawText(QRect(x, inner.top(), inner.right() - x, inner.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetrics(detailFont).elidedText(detail_, Qt::ElideRight, inner.right() - x));
        }
    }

  public:
    static int rowHeight() {
        // Six points above and below the taller of the title and detail fonts; the kind font is
        // not counted.
        return 6 +
               std::max(QFontMetrics(studioMonoFont(12, QFont::Medium)).height(),
                        QFontMetrics(studioFont(11)).height()) +
               6;
    }

  private:
    QString kind_;
    QString title_;
    QString detail_;
};

} // namespace

ProjectSearchResults::ProjectSearchResults(AppState& state,
                                           std::function<void(const ProjectSearchHit&)> onSelect,
                                           QWidget* parent)
    : QWidget(parent), state_(state), onSelect_(std::move(onSelect)) {
    setAccessibleName(QStringLiteral("Search results"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new StudioText({}, studioFont(12, QFont::Medium), StudioRole::muted, 0, this);
    headerRow_ = new QHBoxLayout;
    headerRow_->addWidget(header_);
    column->addLayout(headerRow_);

    list_ = new QScrollArea(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMaximumHeight(listHighest);
    list_->viewport()->setAutoFillBackground(false);
    rowsHost_ = new QWidget;
    rowsHost_->setAutoFillBackground(false);
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(24, 8, 24, 8);
    rowsLayout_->setSpacing(4);
    list_->setWidget(rowsHost_);
    column->addWidget(list_);

    clear_ = new StudioPlainButton(QStringLiteral("Clear search"), this);
    clear_->setFont(studioFont(12, QFont::Medium));
    clear_->setTextColor(StudioPalette::ink());
    connect(clear_, &QAbstractButton::clicked, this, [this] { state_.setLibraryQuery({}); });
    auto* clearRow = new QHBoxLayout;
    clearRow->setContentsMargins(24, 0, 24, 10);
    clearRow->addWidget(clear_);
    clearRow->addStretch(1);
    column->addLayout(clearRow);

    connect(&state_, &AppState::reviewChanged, this, &ProjectSearchResults::refresh);
    followSelectedProject(state_, this, [this] { refresh(); });
    // This first call sets built_, so later calls can compare against what was built.
    refresh();
}

std::vector<StudioPlainButton*> ProjectSearchResults::rows() const {
    std::vector<StudioPlainButton*> out;
    for (int index = 0; index < rowsLayout_->count(); ++index)
        if (auto* row = qobject_cast<StudioPlainButton*>(rowsLayout_->itemAt(index)->widget()))
            out.push_back(row);
    return out;
}

void ProjectSearchResults::refresh() {
    const std::string query = trimmedQuery(state_.review().libraryQuery);
    const QuillmarkProject* project = state_.selectedProject();
    std::vector<ProjectSearchHit> hits;
    if (!query.empty() && project != nullptr)
        hits = searchHits(*project, query);
    // built_ forces the first call through even when the query and the hits equal the empty
    // defaults.
    if (built_ && query == query_ && hits == hits_)
        return; // another field of the review state, or nothing the list shows
    built_ = true;
    query_ = query;
    hits_ = std::move(hits);

    setVisible(!query_.empty());
    // With an empty query the widget is hidden and the header, list and rows are left as they
    // were.
    if (query_.empty())
        return;
    const bool none = hits_.empty();
    header_->setText(QString::fromStdString(searchResultsHeader(hits_.size(), query_)));
    header_->setRole(none ? StudioRole::ink : StudioRole::muted);
    // With no hits, the header gets a 4-point bottom margin above the Clear button; with hits, the
    // list follows it directly.
    headerRow_->setContentsMargins(24, 8, 24, none ? 4 : 0);
    list_->setVisible(!none);
    clear_->setVisible(none);
    rebuildRows();
    updateGeometry();
}

void ProjectSearchResults::rebuildRows() {
    // Taking item 0 until none remain empties the layout, including the previous build's stretch,
    // and deletes each row widget with its item.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ProjectSearchHit& hit : hits_) {
        auto* row = new HitRow(hit, rowsHost_);
        connect(row, &QAbstractButton::clicked, this, [this, id = hit.id] {
            // Looked up again: the hits may have changed since the row was made.
            for (const ProjectSearchHit& current : hits_)
                if (current.id == id) {
                    // The hit is copied out of hits_, so the argument stays valid if the callback
                    // leads to a refresh that reassigns hits_.
                    const ProjectSearchHit chosen = current;
                    onSelect_(chosen);
                    return;
                }
        });
        rowsLayout_->addWidget(row);
    }
    // The stretch keeps the rows at the top when the host is taller than they are.
    rowsLayout_->addStretch(1);
    // The list is as tall as its rows, up to its limit. Worked out here, as
    // new rows count in the layout only once they are shown.
    const int count = static_cast<int>(hits_.size());
    const QMargins margins = rowsLayout_->contentsMargins();
    // For example, three hits with a rowHeight of 28 give 8 + 8 + 84 + 2 × 4 = 108, and the result
    // is then capped at listHighest.
    const int rowsHeight = margins.top() + margins.bottom() + count * HitRow::rowHeight() +
                           std::max(count - 1, 0) * rowsLayout_->spacing();
    list_->setFixedHeight(std::min(rowsHeight, listHighest));
}

void ProjectSearchResults::paintEvent(QPaintEvent*) {
    // The scroll viewport and the rows host do not fill their own backgrounds, so this panel fill
    // shows behind them.
    QPainter(this).fillRect(rect(), StudioPalette::panel());
}

} // namespace quillmark
