/*
 * Builds the settings window as a fixed-width sidebar of section buttons beside a scroll area
 * holding one card per section, in settingsSections order. Clicking a sidebar row calls
 * selectSection, which marks that row chosen and scrolls the column to its card. rows_ and cards_
 * are both keyed by section and filled in the constructor before the first selectSection. The
 * model's reveal-key flag is followed on sheetsChanged and again on show, then cleared. A hide the
 * app itself causes drops the typed key draft and saves the library, and an accepted close emits
 * closed.
 */
#include "ui/sheets/SettingsWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/ExportSettingsCard.h"
#include "ui/sheets/OpenAIKeySettingsRow.h"
#include "ui/sheets/RescueSettingsCard.h"
#include "ui/sheets/SheetLabels.h"
#include "ui/sheets/StudioSettingsCards.h"
#include "ui/sheets/SupportSettingsCards.h"

namespace quillmark {
namespace {

QString qt(std::string_view text) {
    // string_view is not NUL-terminated, so the length is passed explicitly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A section title in the sidebar; the chosen one sits on the card fill.
class SidebarRow : public StudioPlainButton {
  public:
    SidebarRow(const QString& title, QWidget* parent) : StudioPlainButton(title, parent) {
        setPadding(QMargins(10, 7, 10, 7));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCheckable(true);
        // Auto-exclusive checkable buttons under one parent uncheck one another when clicked.
        // setChosen also sets each row's state directly.
        setAutoExclusive(true);
        setTextColor(StudioPalette::ink());
        setAccessibleName(title);
    }

    void setChosen(bool chosen) {
        setChecked(chosen);
        // The font is reset on every call, so a row that loses the choice goes back from demibold
        // to normal weight.
        setFont(studioFont(13, chosen ? QFont::DemiBold : QFont::Normal, 0.1));
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(StudioPlainStyle::opacity(*this));
        if (isChecked()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 7, 7);
            painter.fillPath(shape, StudioPalette::card());
        }
        painter.setPen(StudioPalette::ink());
        painter.setFont(font());
        // The eliding width of width minus 20 matches the 10-pt inset on each side, so a long
        // title ends in an ellipsis before the right padding.
        painter.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width() - 20));
    }
};

class SidebarPanel : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), StudioPalette::panel());
        // A 1-pt rule on the right edge divides the sidebar from the cards. That is why the
        // sidebar is one unit wider and its right margin is 17 rather than 16.
        painter.fillRect(QRect(width() - 1, 0, 1, height()), StudioPalette::rule());
    }
};

} // namespace

SettingsWindow::SettingsWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setWindowTitle(QStringLiteral("Settings"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const std::optional<int> visible =
        screen ? std::optional<int>(screen->availableGeometry().height()) : std::nullopt;
    setMinimumWidth(settingsWindowWidth);
    // Equal minimum and maximum widths fix the width at 920 while the height stays free; the
    // starting height comes from settingsWindowHeight.
    setMaximumWidth(settingsWindowWidth);
    resize(settingsWindowWidth, settingsWindowHeight(visible));

    auto* body = new QHBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    // The sidebar with the divider on its right edge (200 + 1).
    auto* sidebar = new SidebarPanel(this);
    sidebar->setFixedWidth(settingsSidebarWidth + 1);
    auto* rows = new QVBoxLayout(sidebar);
    rows->setContentsMargins(16, 16, 17, 16);
    rows->setSpacing(4);
    auto* heading = new StudioText(QStringLiteral("Settings"), studioSerifFont(18, QFont::Medium, 0.3),
                                   StudioRole::ink, 1, sidebar);
    heading->setContentsMargins(10, 0, 10, 0);
    rows->addWidget(heading);
    rows->addSpacing(12);
    for (const SettingsSection section : settingsSections) {
        auto* row = new SidebarRow(qt(settingsSectionTitle(section)), sidebar);
        connect(row, &QAbstractButton::clicked, this, [this, section] { selectSection(section); });
        rows_[section] = row;
        rows->addWidget(row);
    }
    rows->addStretch(1);
    body->addWidget(sidebar);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    // Neither the column nor the viewport fills its background, so the canvas painted by
    // SettingsWindow::paintEvent shows behind the cards.
    column->setAutoFillBackground(false);
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(24, 24, 24, 24);
    cards->setSpacing(18);
    cards_[SettingsSection::appearance] = new AppearanceCard(state_, column);
    cards_[SettingsSection::studio] = new StudioCard(state_, column);
    cards_[SettingsSection::exportDefaults] = new ExportSettingsCard(state_, column);
    cards_[SettingsSection::social] = new SocialSizesCard(state_, column);
    cards_[SettingsSection::rescue] = new RescueSettingsCard(state_, column);
    cards_[SettingsSection::privacy] = new PrivacyCard(state_, column);
    cards_[SettingsSection::support] = new SupportCard(state_, column);
    // Cards enter the layout in settingsSections order, which is also the sidebar order.
    for (const SettingsSection section : settingsSections)
        cards->addWidget(cards_.at(section));
    cards->addStretch(1);
    scroll_->setWidget(column);
    scroll_->viewport()->setAutoFillBackground(false);
    body->addWidget(scroll_, 1);

    // This runs after cards_ is complete, because scrollTo looks the card up with at(), which
    // throws for a missing key.
    selectSection(SettingsSection::appearance);
    connect(&state_, &AppState::sheetsChanged, this, &SettingsWindow::followRevealRequest);
    // The fields keep colours of their own (a style sheet), which a new
    // application palette does not reach.
    connect(&state_, &AppState::appearanceChanged, this, [this] {
        for (SheetTextField* field : findChildren<SheetTextField*>())
            field->applyColours();
        update();
    });
}

// Each cast holds because the constructor stores exactly this card type under this key.
AppearanceCard* SettingsWindow::appearanceCard() const {
    return static_cast<AppearanceCard*>(cards_.at(SettingsSection::appearance));
}
StudioCard* SettingsWindow::studioCard() const {
    return static_cast<StudioCard*>(cards_.at(SettingsSection::studio));
}
ExportSettingsCard* SettingsWindow::exportCard() const {
    return static_cast<ExportSettingsCard*>(cards_.at(SettingsSection::exportDefaults));
}
SocialSizesCard* SettingsWindow::socialCard() const {
    return static_cast<SocialSizesCard*>(cards_.at(SettingsSection::social));
}
RescueSettingsCard* SettingsWindow::rescueCard() const {
    return static_cast<RescueSettingsCard*>(cards_.at(SettingsSection::rescue));
}
PrivacyCard* SettingsWindow::privacyCard() const {
    return static_cast<PrivacyCard*>(cards_.at(SettingsSection::privacy));
}
SupportCard* SettingsWindow::supportCard() const {
    return static_cast<SupportCard*>(cards_.at(SettingsSection::support));
}

void SettingsWindow::selectSection(SettingsSection section) {
    selected_ = section;
    for (const auto& [each, row] : rows_)
        static_cast<SidebarRow*>(row)->setChosen(each == section);
    scrollTo(section);
}

void SettingsWindow::scrollTo(SettingsSection section) {
    // Lay the column out first, so the card's place is its final one.
    if (QWidget* column = scroll_->widget()) {
        column->layout()->activate();
        column->adjustSize();
    }
    // The card's y inside the column becomes the scroll value. QScrollBar clamps it to its
    // maximum, so a card near the bottom rises only as far as the column allows.
    scroll_->verticalScrollBar()->setValue(cards_.at(section)->y());
}

void SettingsWindow::followRevealRequest() {
    // While the window is hidden the flag is left set, so showEvent can act on it later.
    if (!state_.sheets().revealOpenAIKey || !isVisible())
        return;
    selectSection(SettingsSection::rescue);
    // A window that has just opened lays its cards out once more before it
    // paints; the card is brought up again then.
    QTimer::singleShot(0, this, [this] {
        if (selected_ == SettingsSection::rescue)
            scrollTo(SettingsSection::rescue);
    });
    // Once the flag is cleared, later calls return at the first check until the model asks again.
    SheetState sheets = state_.sheets();
    sheets.revealOpenAIKey = false;
    state_.setSheets(sheets);
}

void SettingsWindow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioPalette::canvas());
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A request made before the window opened is honoured now.
    followRevealRequest();
}

void SettingsWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Spontaneous hides come from the window system, such as minimising. Only a hide the app makes
    // clears the draft and saves.
    if (event->spontaneous())
        return;
    rescueCard()->keyRow()->clearDraft();
    state_.saveLibrary();
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The base handler accepts the event, so closed is emitted only if it is still accepted
    // afterwards.
    if (event->isAccepted())
        emit closed();
}

} // namespace quillmark
