/*
 * Resolves each role to its colour under the current application appearance. The lookup is made
 * anew on every call and nothing is cached.
 */
#include "ui/kit/StudioPalette.h"

#include "app/AppState.h"

namespace quillmark::StudioPalette {

bool isLight() {
    // Any appearance other than dark counts as light.
    return currentAppearance() != QuillmarkAppearance::dark;
}

QColor color(StudioRole role) {
    return studioRoleColor(role, !isLight());
}

QColor canvas() {
    return color(StudioRole::canvas);
}
QColor panel() {
    return color(StudioRole::panel);
}
QColor card() {
    return color(StudioRole::card);
}
QColor ink() {
    return color(StudioRole::ink);
}
QColor muted() {
    return color(StudioRole::muted);
}
QColor accent() {
    return color(StudioRole::accent);
}
QColor onAccent() {
    return color(StudioRole::onAccent);
}
QColor track() {
    return color(StudioRole::track);
}
QColor rule() {
    return color(StudioRole::rule);
}
QColor outline() {
    return color(StudioRole::outline);
}
QColor pictureBackground() {
    return color(StudioRole::pictureBackground);
}
QColor alert() {
    return color(StudioRole::alert);
}

} // namespace quillmark::StudioPalette
