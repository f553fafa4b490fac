#pragma once

// The one table of studio colours. Panel views and sheet views grew up with
// different names for the same colours, and each called a different line
// "hairline"; every name either family uses maps onto one of these roles,
// so the two 1-pt lines stay apart: `rule` (10 %) and `outline` (18 %).
//
//   role               panel views          sheet and card views
//   canvas             handle fill          canvas
//   panel              panel                sidebar
//   card               control fill         card
//   ink                ink                  ink
//   muted              muted                mutedInk
//   accent             gold                 accent
//   onAccent           -                    onAccent
//   track              track                disabledFill
//   rule               hairline (10 %)      rule
//   outline            control outline      hairline (18 %)
//   pictureBackground  picture background   -
//   alert              alert                -

#include <array>

#include <QColor>

namespace quillmark {

enum class StudioRole {
    canvas,
    panel,
    card,
    ink,
    muted,
    accent,
    onAccent,
    track,
    rule,
    outline,
    pictureBackground,
    alert,
};

inline constexpr std::array allStudioRoles{
    StudioRole::canvas,
    StudioRole::panel,
    StudioRole::card,
    StudioRole::ink,
    StudioRole::muted,
    StudioRole::accent,
    StudioRole::onAccent,
    StudioRole::track,
    StudioRole::rule,
    StudioRole::outline,
    StudioRole::pictureBackground,
    StudioRole::alert,
};

// The role's colour (sRGB, with its opacity) under the light or dark appearance.
QColor studioRoleColor(StudioRole role, bool dark);

} // namespace quillmark
