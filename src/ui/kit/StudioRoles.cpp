/*
 * Holds each studio role's light and dark colour as a constexpr table of sRGB fractions, and turns
 * the requested one into a QColor. shades() picks the pair for a role, and studioRoleColor() picks
 * one half by appearance and converts it. Nothing is cached: each call builds a fresh colour.
 */
#include "ui/kit/StudioRoles.h"

namespace quillmark {
namespace {

// One colour as 0–1 fractions. Alpha defaults to fully opaque, so three-value entries in the table
// are solid.
struct Shade {
    double red;
    double green;
    double blue;
    double alpha = 1;
};

struct RoleShades {
    Shade light;
    Shade dark;
};

constexpr Shade black(double alpha) {
    return {0, 0, 0, alpha};
}
constexpr Shade white(double alpha) {
    return {1, 1, 1, alpha};
}

constexpr RoleShades shades(StudioRole role) {
    switch (role) {
    case StudioRole::canvas:
        return {{0.945, 0.938, 0.922}, {0.035, 0.037, 0.042}};
    case StudioRole::panel:
        return {{0.905, 0.898, 0.882}, {0.055, 0.058, 0.066}};
    case StudioRole::card:
        return {{0.988, 0.984, 0.976}, {0.086, 0.090, 0.102}};
    case StudioRole::ink:
        return {{0.118, 0.108, 0.092}, {0.957, 0.945, 0.918}};
    case StudioRole::muted:
        return {{0.42, 0.40, 0.38}, {0.52, 0.50, 0.47}};
    case StudioRole::accent:
        return {{0.778, 0.639, 0.416}, {0.778, 0.639, 0.416}};
    case StudioRole::onAccent:
        return {{0.035, 0.037, 0.042}, {0.035, 0.037, 0.042}};
    case StudioRole::track:
        return {{0.932, 0.924, 0.908}, {0.118, 0.124, 0.138}};
    case StudioRole::rule:
        return {black(0.10), white(0.055)};
    case StudioRole::outline:
        return {black(0.18), white(0.10)};
    case StudioRole::pictureBackground:
        return {{0.868, 0.86, 0.844}, {0.022, 0.023, 0.026}};
    case StudioRole::alert:
        return {{0.86, 0.42, 0.36}, {0.86, 0.42, 0.36}};
    }
    // Reached only for a value outside the enumerators, giving black in light and white in dark.
    return {{0, 0, 0}, {1, 1, 1}};
}

} // namespace

QColor studioRoleColor(StudioRole role, bool dark) {
    const RoleShades both = shades(role);
    // For example, rule under dark takes white(0.055), which gives white at 5.5 % opacity.
    const Shade& shade = dark ? both.dark : both.light;
    return QColor::fromRgbF(static_cast<float>(shade.red), static_cast<float>(shade.green),
                            static_cast<float>(shade.blue), static_cast<float>(shade.alpha));
}

} // namespace quillmark
