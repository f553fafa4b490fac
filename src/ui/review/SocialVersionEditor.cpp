/*
 * Lays out an editor for one social version, found by id in the selected project: a phone-sized
 * preview under a bezel beside a summary, five pickers, a caption-timing slider and Close and Keep
 * buttons. Every control writes straight into the stored version through editVersion, which looks
 * the id up inside AppState::updateSelectedProject. Drawing happens only in refresh, which
 * re-reads the version, fills the controls under the refreshing_ guard and gives the preview new
 * inputs; it runs on selection and followed-project changes.
 */
#include "ui/review/SocialVersionEditor.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "model/PeopleAndTags.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/review/PhoneBezel.h"

namespace quillmark {
namespace {

constexpr int previewWidth = 280;
// Integer math: 280 * 16 / 9 = 4480 / 9 = 497, a 9:16 box.
constexpr int previewHeight = previewWidth * 16 / 9;
// The slider holds integers: an offset of 0.25 s is stored as 375, and the 1.5 s limit gives a
// range of -2250 to 2250.
constexpr int sliderSteps = 1500; // per second; the slider stores what it shows

QLabel* mutedLabel(const QString& words) {
    auto* label = new QLabel(words);
    label->setFont(studioFont(11));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, StudioPalette::muted());
    label->setPalette(palette);
    return label;
}

// Items are added in allCases order, so a combo index is also an index into allCases<T>();
// showOption and picked rely on that.
template <class T> QComboBox* picker() {
    auto* box = new QComboBox;
    for (const T option : allCases<T>()) {
        const std::string_view name = rawValue(option);
        box->addItem(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
    }
    return box;
}

// The value's position in allCases is its combo index.
template <class T> void showOption(QComboBox* box, T value) {
    const auto cases = allCases<T>();
    box->setCurrentIndex(static_cast<int>(std::find(cases.begin(), cases.end(), value) - cases.begin()));
}

// Inverse of showOption: the combo index read back as its case.
template <class T> T picked(int index) {
    return allCases<T>().at(static_cast<std::size_t>(index));
}

} // namespace

SocialVersionEditor::SocialVersionEditor(AppState& state, SocialViewActions actions, Uuid versionID,
                                         std::optional<std::filesystem::path> sourceURL,
                                         std::function<void()> onClose, PosterLoader loader, QWidget* parent)
    : QWidget(parent), state_(state), actions_(std::move(actions)), versionID_(versionID),
      sourceURL_(std::move(sourceURL)), onClose_(std::move(onClose)) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(32, 32, 32, 32);
    body_ = new QWidget;
    outer->addWidget(body_, 0, Qt::AlignCenter);
    auto* row = new QHBoxLayout(body_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(28);

    auto* phone = new QWidget;
    phone->setFixedSize(previewWidth, previewHeight);
    // The preview starts with empty inputs; refresh supplies the version.
    preview_ = new PhonePreview({}, std::move(loader), phone);
    preview_->setGeometry(phone->rect());
    // The bezel is a later sibling at the same geometry, so it paints its corners over the
    // preview.
    auto* corners = new PhoneBezel({28, 0, 28, Qt::transparent, StudioPalette::panel(), std::nullopt}, phone);
    corners->setGeometry(phone->rect());
    row->addWidget(phone, 0, Qt::AlignVCenter);

    auto* controls = new QWidget;
    // The control column matches the preview's 280-pixel width.
    controls->setFixedWidth(previewWidth);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    summary_ = new QLabel;
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    QFont serif = studioFont(18, QFont::Medium);
    serif.setFamilies(
        {QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    summary_->setFont(serif);
    QPalette ink = summary_->palette();
    ink.setColor(QPalette::WindowText, StudioPalette::ink());
    summary_->setPalette(ink);
    column->addWidget(summary_);

    // Each control goes under a muted caption in its own small column, appended to the control
    // column.
    auto block = [column](const QString& name, QWidget* control) {
        auto* box = new QVBoxLayout;
        box->setSpacing(6);
        box->addWidget(mutedLabel(name));
        box->addWidget(control);
        column->addLayout(box);
    };
    caption_ = picker<CaptionStyle>();
    font_ = picker<CaptionFont>();
    look_ = picker<SocialLook>();
    framing_ = picker<SocialFraming>();
    pacing_ = picker<BeatPacing>();
    block(QStringLiteral("Caption"), caption_);
    block(QStringLiteral("Font"), font_);
    block(QStringLiteral("Look"), look_);
    block(QStringLiteral("Framing"), framing_);
    block(QStringLiteral("Pacing"), pacing_);
    timing_ = new QSlider(Qt::Horizontal);
    timing_->setRange(static_cast<int>(-captionOffsetLimit * sliderSteps),
                      static_cast<int>(captionOffsetLimit * sliderSteps));
    QPalette gold = timing_->palette();
    gold.setColor(QPalette::Highlight, StudioPalette::gold());
    timing_->setPalette(gold);
    block(QStringLiteral("Caption timing"), timing_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new StudioGhostButton(QStringLiteral("Close"), [this] {
        if (onClose_)
            onClose_();
    }));
    buttons->addStretch(1);
    keep_ = new StudioPrimaryButton(QStringLiteral("Keep this"), QString(), true, [this] { keepAndClose(); });
    buttons->addWidget(keep_);
    column->addLayout(buttons);
    row->addWidget(controls, 0, Qt::AlignVCenter);

    // Pickers write only what the user picks, not what a redraw shows.
    auto onPick = [this](QComboBox* box, auto setter) {
        // QComboBox::activated is the user-choice signal; the refreshing_ check is a second guard.
        connect(box, &QComboBox::activated, this, [this, setter](int index) {
            if (!refreshing_)
                setter(index);
        });
    };
    onPick(caption_, [this](int index) { setCaptionStyle(picked<CaptionStyle>(index)); });
    onPick(font_, [this](int index) { setCaptionFont(picked<CaptionFont>(index)); });
    onPick(look_, [this](int index) { setLook(picked<SocialLook>(index)); });
    onPick(framing_, [this](int index) { setFraming(picked<SocialFraming>(index)); });
    onPick(pacing_, [this](int index) { setPacing(picked<BeatPacing>(index)); });
    // valueChanged also fires on refresh's setValue, so without the refreshing_ check a redraw
    // would write back; a value of 375 is written as 0.25 s.
    connect(timing_, &QSlider::valueChanged, this, [this](int value) {
        if (!refreshing_)
            setCaptionOffset(static_cast<double>(value) / sliderSteps);
    });

    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &SocialVersionEditor::refresh);
    refresh();
}

void SocialVersionEditor::editVersion(const std::function<void(SocialVersion&)>& change) {
    // A version that is gone is not made again; the project is still stamped and saved.
    state_.updateSelectedProject([&](QuillmarkProject& project) {
        // Matched by id, so the edit reaches the version wherever it now sits in the list.
        const auto found =
            std::find_if(project.socialVersions.begin(), project.socialVersions.end(),
                         [&](const SocialVersion& version) { return version.id == versionID_; });
        if (found != project.socialVersions.end())
            change(*found);
    });
}

void SocialVersionEditor::setCaptionStyle(CaptionStyle style) {
    editVersion([style](SocialVersion& version) {
        // A font that only followed the old style follows the new one.
        if (version.captionFont == defaultFont(version.captionStyle))
            version.captionFont = defaultFont(style);
        // The style is set after the check because the check compares against the old style's
        // default; a font the user picked stays.
        version.captionStyle = style;
    });
}

void SocialVersionEditor::setCaptionFont(CaptionFont font) {
    editVersion([font](SocialVersion& version) { version.captionFont = font; });
}

void SocialVersionEditor::setLook(SocialLook look) {
    editVersion([look](SocialVersion& version) { version.look = look; });
}

void SocialVersionEditor::setFraming(SocialFraming framing) {
    editVersion([framing](SocialVersion& version) { version.framing = framing; });
}

void SocialVersionEditor::setPacing(BeatPacing pacing) {
    // Without a selected project neither the edit nor the recut is attempted.
    if (!state_.selectedProject())
        return;
    editVersion([pacing](SocialVersion& version) { version.pacing = pacing; });
    // The same pacing again still plans the cuts afresh.
    if (actions_.recutSocialVersion)
        actions_.recutSocialVersion(versionID_);
}

void SocialVersionEditor::setCaptionOffset(double seconds) {
    // Clamped to the 1.5 s limit either way, e.g. 2.0 is stored as 1.5.
    const double offset = std::clamp(seconds, -captionOffsetLimit, captionOffsetLimit);
    editVersion([offset](SocialVersion& version) { version.captionOffset = offset; });
}

void SocialVersionEditor::keepAndClose() {
    // Keeping goes through the toggle action, so it is called only when the last drawn copy is not
    // kept; a kept version just closes.
    if (version_ && !version_->isKept && actions_.toggleSocialVersion)
        actions_.toggleSocialVersion(versionID_);
    if (onClose_)
        onClose_();
}

void SocialVersionEditor::refresh() {
    // Cleared first so a version that has gone leaves version_ empty.
    version_.reset();
    const QuillmarkProject* project = state_.selectedProject();
    if (project) {
        const auto& versions = project->socialVersions;
        const auto found = std::find_if(versions.begin(), versions.end(), [&](const SocialVersion& version) {
            return version.id == versionID_;
        });
        if (found != versions.end())
            version_ = *found;
    }
    // A missing project or version leaves the editor empty.
    body_->setVisible(version_.has_value());
    if (!version_)
        return;
    // The setValue and setCurrentIndex calls below would otherwise feed back into the setters.
    refreshing_ = true;
    const SocialVersion& version = *version_;
    summary_->setText(QString::fromStdString(version.recipeSummary()));
    showOption(caption_, version.captionStyle);
    showOption(font_, version.captionFont);
    showOption(look_, version.look);
    showOption(framing_, version.framing);
    showOption(pacing_, version.pacing);
    // Rounded to the nearest step, e.g. 0.2 s becomes 300.
    timing_->setValue(static_cast<int>(std::lround(version.captionOffset * sliderSteps)));
    // The label reads Keep once the version is kept.
    keep_->setText(version.isKept ? QStringLiteral("Keep") : QStringLiteral("Keep this"));
    keep_->updateGeometry();
    // project is non-null here, since version_ is only set inside the project branch; the preview
    // is live, with live video allowed only when the source is not AV1.
    preview_->setInputs({version, sourceURL_, project->transcript, posterImagePath(version, project->frames),
                         true, !project->sourceIsAV1});
    refreshing_ = false;
}

void SocialVersionEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::panel());
}

} // namespace quillmark
