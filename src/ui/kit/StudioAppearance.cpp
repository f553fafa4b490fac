/*
 * Builds a QPalette from the studio roles for one appearance and installs it, together with the
 * studio style, for the whole application. Setting a colour without a group fills every group; the
 * Disabled group is then overridden for text and fills. Outline is flattened onto the canvas
 * because the frame and mid-tone slots are used opaque.
 */
#include "ui/kit/StudioAppearance.h"

#include <QApplication>
#include <QStyle>

#include "ui/kit/StudioRoles.h"
#include "ui/kit/StudioStyle.h"

namespace quillmark {
namespace {

// A translucent role laid over the canvas, for the palette slots that take
// no opacity (frames, mid-tones).
QColor over(const QColor& top, const QColor& base) {
    // Standard "over" compositing with an opaque result; the base's own alpha is ignored. Example:
    // white at alpha 0.25 over black gives opaque grey (0.25, 0.25, 0.25).
    const double alpha = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * alpha + base.redF() * (1 - alpha)),
                            static_cast<float>(top.greenF() * alpha + base.greenF() * (1 - alpha)),
                            static_cast<float>(top.blueF() * alpha + base.blueF() * (1 - alpha)));
}

} // namespace

QPalette studioQPalette(bool dark) {
    const auto role = [dark](StudioRole which) { return studioRoleColor(which, dark); };
    const QColor canvas = role(StudioRole::canvas);
    const QColor ink = role(StudioRole::ink);
    const QColor muted = role(StudioRole::muted);
    const QColor card = role(StudioRole::card);
    const QColor panel = role(StudioRole::panel);
    const QColor track = role(StudioRole::track);
    const QColor accent = role(StudioRole::accent);
    // Only outline is blended; every other role goes into the palette as `studioRoleColor` returns
    // it.
    const QColor outline = over(role(StudioRole::outline), canvas);

    QPalette palette;
    palette.setColor(QPalette::Window, canvas);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Base, card);
    palette.setColor(QPalette::AlternateBase, panel);
    palette.setColor(QPalette::ToolTipBase, card);
    palette.setColor(QPalette::ToolTipText, ink);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::Button, panel);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::BrightText, role(StudioRole::alert));
    palette.setColor(QPalette::Light, card);
    palette.setColor(QPalette::Midlight, track);
    palette.setColor(QPalette::Mid, outline);
    palette.setColor(QPalette::Dark, outline);
    // Dark uses pure black, while light darkens the blended outline; `darker(140)` divides its
    // value by 1.4.
    palette.setColor(QPalette::Shadow, dark ? QColor(0, 0, 0) : outline.darker(140));
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, role(StudioRole::onAccent));
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::LinkVisited, accent);

    // Only these Disabled slots change; every other disabled colour keeps the value set above for
    // all groups.
    for (const auto slot : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, slot, muted);
    palette.setColor(QPalette::Disabled, QPalette::Base, track);
    palette.setColor(QPalette::Disabled, QPalette::Button, track);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, track);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, muted);
    return palette;
}

void applyStudioAppearance(bool dark) {
    // The style is installed only when the current one is not already a StudioStyle, so repeated
    // calls just swap the palette. QApplication takes ownership of the new style.
    if (!qobject_cast<StudioStyle*>(QApplication::style()))
        QApplication::setStyle(new StudioStyle);
    // Setting the application palette sends ApplicationPaletteChange to widgets, which the buttons
    // and cards here use to reapply their colours.
    QApplication::setPalette(studioQPalette(dark));
}

} // namespace quillmark
